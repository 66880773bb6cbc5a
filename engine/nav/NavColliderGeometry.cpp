/*
 * Turns the colliders of a subtree or of the whole scene into triangles for a navigation mesh
 * build. GatherColliderGeometry collects the colliders, filters them and picks an area from each
 * one's layer; AddCollider then maps the shape onto the matching NavGeometry call, and HullFaces
 * supplies triangles for small convex hulls. Results are only appended to `out`, so several calls
 * can build up one geometry.
 */
#include "engine/nav/NavColliderGeometry.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/nav/NavMeshAgent.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

namespace {

// At 48 points HullFaces tries 17,296 triples, each against up to 48 points.
constexpr std::size_t kMaxHullPoints = 48;  // beyond this a hull is taken as its bounding box

// The faces of the convex hull of `points` (every triple with all points on
// one side), wound outward. Small hulls only: O(n^4).
std::vector<int> HullFaces(const std::vector<Vec3>& points) {
  std::vector<int> faces;
  const int n = static_cast<int>(points.size());
  Vec3 mid(0);
  for (Vec3 p : points) mid += p;
  mid /= static_cast<float>(std::max(n, 1));
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      for (int k = j + 1; k < n; ++k) {
        Vec3 normal = glm::cross(points[j] - points[i], points[k] - points[i]);
        const float len = glm::length(normal);
        // Coincident or collinear points span no plane, and dividing by their near-zero length
        // would spoil the normal.
        if (len < 1e-8f) continue;
        normal /= len;
        // The tolerance grows with the distance from the origin, as float rounding does: a point
        // 99 units out gives 0.001. Points within it count as on the plane, so a flat face with
        // four corners yields all four of its triples, which overlap.
        const float eps = 1e-5f * (1.0f + glm::length(points[i]));
        bool front = false, back = false;
        for (int m = 0; m < n && !(front && back); ++m) {
          const float d = glm::dot(points[m] - points[i], normal);
          front |= d > eps;
          back |= d < -eps;
        }
        if (front && back) continue;
        if (front) {
          faces.insert(faces.end(), {i, k, j});  // the others lie in front: flip outward
        } else {
          faces.insert(faces.end(), {i, j, k});
        }
      }
    }
  }
  return faces;
}

void AddCollider(const Collider& c, NavArea area, NavGeometry& out) {
  const Transform& t = c.transform();
  const ColliderShape s = c.shape();
  // Mirrored objects have negative scale; radii and heights need the magnitude only.
  const Vec3 scale = glm::abs(t.lossyScale());
  const Mat4& full = t.localToWorldMatrix();
  switch (s.kind) {
    case ColliderShape::Kind::Box:
      out.AddBox(full, c.center(), s.size, area);
      break;
    case ColliderShape::Kind::Sphere: {
      // Spheres stay round: scaled by the largest axis.
      const Mat4 pose =
          glm::translate(Mat4(1.0f), t.TransformPoint(c.center())) * glm::mat4_cast(t.rotation());
      out.AddSphere(pose, Vec3(0), s.radius * std::max({scale.x, scale.y, scale.z}), area);
      break;
    }
    case ColliderShape::Kind::Capsule: {
      // `axis` indexes `scale` below, so it must stay within 0 to 2.
      const int axis = std::clamp(s.direction, 0, 2);
      Quat rot = s.upright ? QuatIdentity() : t.rotation();
      // Local y of the lathe along the capsule's axis.
      if (axis == 0) rot = rot * AngleAxis(-90, vec3::forward);
      if (axis == 2) rot = rot * AngleAxis(90, vec3::right);
      const float along = scale[axis];
      // The radius takes the larger of the two cross axes, so the capsule stays round. With axis
      // 1, scale (2, 3, 1), radius 0.5 and height 2, the result has radius 1 and height 6. The
      // pose carries no scale, which would otherwise apply twice.
      const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
      const Mat4 pose =
          glm::translate(Mat4(1.0f), t.TransformPoint(c.center())) * glm::mat4_cast(rot);
      out.AddCapsule(pose, Vec3(0), s.radius * across, s.height * along, area);
      break;
    }
    case ColliderShape::Kind::TriangleMesh: {
      if (!s.vertices || !s.indices) break;
      std::vector<int> indices(s.indices->begin(), s.indices->end());
      out.AddMesh(full, *s.vertices, indices, area);
      break;
    }
    case ColliderShape::Kind::ConvexHull: {
      // Fewer than four points enclose no volume.
      if (!s.vertices || s.vertices->size() < 4) break;
      if (s.vertices->size() <= kMaxHullPoints) {
        out.AddMesh(full, *s.vertices, HullFaces(*s.vertices), area);
      } else {
        // The box is measured in local space and placed by the full matrix, so it turns and scales
        // with the object.
        Vec3 lo = s.vertices->front(), hi = lo;
        for (Vec3 v : *s.vertices) {
          lo = glm::min(lo, v);
          hi = glm::max(hi, v);
        }
        out.AddBox(full, (lo + hi) * 0.5f, hi - lo, area);
      }
      break;
    }
  }
}

}  // namespace

void GatherColliderGeometry(Scene& scene, const Transform* root,
                            const NavMeshBuildSettings& settings, NavGeometry& out) {
  std::vector<Collider*> colliders;
  if (root) {
    root->gameObject().GetComponentsInChildren<Collider>(colliders);
  } else {
    colliders = scene.FindObjectsOfType<Collider>();
  }
  for (const Collider* c : colliders) {
    if (!c->isActiveAndEnabled() || c->isTrigger()) continue;
    // Characters move: they never carve the mesh.
    if (dynamic_cast<const CharacterController*>(c) || c->GetComponent<NavMeshAgent>()) continue;
    // The mask keeps the shift within 0 to 31, since shifting a 32-bit value further is undefined.
    // Layer 3 gives bit 8.
    const std::uint32_t bit = 1u << (c->gameObject().layer() & 31);
    // A layer in both masks counts as walkable; a layer in neither adds nothing.
    if (settings.walkableLayers & bit) {
      AddCollider(*c, NavArea::Walkable, out);
    } else if (settings.obstacleLayers & bit) {
      AddCollider(*c, NavArea::Obstacle, out);
    }
  }
}

}  // namespace engine
