// Renderer: shader sources, their compiling and linking, and Init.
#include <string>

#include "engine/core/Log.hpp"
#include "engine/render/RendererImpl.hpp"

namespace engine {

namespace {

// ---------------------------------------------------------------- shaders

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec4 iColor;
layout(location = 6) in vec4 iEmission;  // rgb emission, a = 1 when unlit
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFog;  // start, 1 / (end - start)
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPosition, 1.0);
  vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
  vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 lit = iColor.rgb * (ambient + uLightColor * max(dot(n, uToLight), 0.0));
  lit = mix(lit, iColor.rgb, iEmission.a) + iEmission.rgb;
  float fog = clamp((distance(world, uCameraPosition) - uFog.x) * uFog.y, 0.0, 1.0);
  vColor = vec4(mix(lit, uFogColor, fog), iColor.a);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Lighting and fog are already worked out per vertex, so the interpolated colour is passed
// straight through.
constexpr const char* kColorFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// A flat quad on the ground with a soft round edge.
constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iDisc;  // centre xyz, radius
uniform mat4 uViewProjection;
out vec2 vUv;
void main() {
  vUv = aCorner;
  vec3 world = iDisc.xyz + vec3(aCorner.x * iDisc.w, 0.0, aCorner.y * iDisc.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Here d is the squared distance from the centre. Strength is full up to d = 0.25 (half the
// radius) and zero from d = 1, so the quad's corners, where d = 2, stay invisible. At 0.8 of the
// radius, d = 0.64 leaves about 0.47 of uStrength.
constexpr const char* kShadowFragment = R"(#version 330 core
in vec2 vUv;
uniform float uStrength;
out vec4 oColor;
void main() {
  float d = dot(vUv, vUv);
  oColor = vec4(0.05, 0.04, 0.10, uStrength * (1.0 - smoothstep(0.25, 1.0, d)));
}
)";

// Camera-facing particle quads.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPoint;  // centre xyz, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aCorner;
  vColor = iColor;
  vec3 world = iPoint.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (0.5 * iPoint.w);
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Same squared distance as the shadow, but the fade starts at d = 0.45, about two thirds of the
// way to the rim.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
  // Fades to nothing at the rim (no discard: it would cost the rasteriser
  // its early depth test).
  float d = dot(vUv, vUv);
  oColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(0.45, 1.0, d)));
}
)";

// Returns 0 on failure, which OpenGL never uses as a shader name. On success the caller owns the
// shader and has to delete it.
GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Longer logs are cut to fit; OpenGL ends the text with a null character.
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader compile failed: {}", log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vertex, const char* fragment, std::string* error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    // The vertex shader compiled, but no program will take it over, so it is freed here.
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; it goes away with the program, so later paths need
  // to delete just the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    if (error) *error = fmt::format("shader link failed: {}", log);
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// Needs a current GL context. Programs come first, so a shader failure returns before any buffer
// is made; programs linked by then stay in Impl, whose destructor deletes them.
bool Renderer::Init(std::string* error) {
  Impl& m = *impl_;
  m.meshProgram = Link(kMeshVertex, kColorFragment, error);
  // Each link runs only if the one before succeeded. That keeps the first error message from being
  // overwritten and lets the single test of particleProgram below cover all three.
  m.shadowProgram = m.meshProgram ? Link(kShadowVertex, kShadowFragment, error) : 0;
  m.particleProgram = m.shadowProgram ? Link(kParticleVertex, kParticleFragment, error) : 0;
  if (!m.particleProgram) return false;
  // Gives -1 for a name that is not an active uniform; OpenGL silently ignores values set at -1.
  auto u = [&](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
  // Filled by position: the order must follow the members of `mu`. They are all GLint, so a
  // swapped pair would still compile and send values to the wrong uniforms.
  m.mu = {u(m.meshProgram, "uViewProjection"),
          u(m.meshProgram, "uToLight"),
          u(m.meshProgram, "uLightColor"),
          u(m.meshProgram, "uSkyAmbient"),
          u(m.meshProgram, "uGroundAmbient"),
          u(m.meshProgram, "uCameraPosition"),
          u(m.meshProgram, "uFog"),
          u(m.meshProgram, "uFogColor")};
  m.shadowViewProjection = u(m.shadowProgram, "uViewProjection");
  m.shadowStrength = u(m.shadowProgram, "uStrength");
  m.particleViewProjection = u(m.particleProgram, "uViewProjection");
  m.particleRight = u(m.particleProgram, "uRight");
  m.particleUp = u(m.particleProgram, "uUp");

  glGenBuffers(1, &m.instanceVbo);
  glGenBuffers(1, &m.quadVbo);
  // Two triangles sharing the diagonal from (-1, -1) to (1, 1). The corners run from -1 to 1
  // because the shaders use them both as offsets from the centre and as the coordinates of the
  // round fade.
  const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  glBindBuffer(GL_ARRAY_BUFFER, m.quadVbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  // These two need names before QuadVao, whose attribute pointers record the buffer. Storage can
  // follow later: Grow reallocates it under the same name, so the vertex arrays stay valid.
  glGenBuffers(1, &m.shadowVbo);
  glGenBuffers(1, &m.particleVbo);
  // The last argument counts the Vec4s per instance and must match the shader inputs: one for a
  // shadow (iDisc), two for a particle (iPoint, iColor).
  m.QuadVao(m.shadowVao, m.shadowVbo, 1);
  m.QuadVao(m.particleVao, m.particleVbo, 2);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

}  // namespace engine
