// The save record as .NET's BinaryFormatter sees it: writes records for our
// reader, reads our files back, and times its own round trip.
//   SaveInterop write KIND FILE   serialise a record of KIND, print its JSON
//   SaveInterop print FILE        deserialise FILE, print its JSON (or null)
//   SaveInterop bench ROUNDS      encode + decode of the 3-tab record, in ns
// Built as Assembly-CSharp.exe so that its library name is the game's.
using System;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

[Serializable]
public class MemorySystemData {
  public int money;
  public int keys;
  public int level;
  public int levelDisplay;
  public bool isNewSession;
  public bool isNewSave;
  public bool isHapticsOn;
  public bool boughtNoAds;
  public int costumeIndex;
  public float nextCostumeProgression;
  public bool[][] tabs;
  public int[] seletectedIndex;

  public MemorySystemData(int p_numberOfTabs, int[] p_contentSlotsPerTab) {
    money = 0;
    keys = 0;
    level = 0;
    levelDisplay = 1;
    isNewSession = true;
    isNewSave = true;
    isHapticsOn = false;
    boughtNoAds = false;
    costumeIndex = 0;
    nextCostumeProgression = 0;
    tabs = new bool[p_numberOfTabs][];
    seletectedIndex = new int[p_numberOfTabs];
    for (int t = 0; t < p_numberOfTabs; t++) {
      tabs[t] = new bool[p_contentSlotsPerTab[t]];
      tabs[t][0] = true;
      seletectedIndex[t] = 0;
    }
  }
}

// Written under the name "MemorySystemData" of another library: the same
// twelve fields in another order, between members our reader must skip.
[Serializable]
public class ReorderedData {
  public string note;
  public int[] seletectedIndex;
  public object extra;
  public float nextCostumeProgression;
  public bool[][] tabs;
  public int costumeIndex;
  public long big;
  public bool boughtNoAds;
  public bool isHapticsOn;
  public bool isNewSave;
  public bool isNewSession;
  public string[] names;
  public int levelDisplay;
  public int level;
  public int keys;
  public double ratio;
  public int money;
  public DateTime when;
}

[Serializable]
public class OtherData {
  public int money;
  public bool[][] tabs;
}

// Reads "MemorySystemData" of any library into our own class.
sealed class AnyLibrary : SerializationBinder {
  public override Type BindToType(string assemblyName, string typeName) {
    if (typeName == "MemorySystemData") return typeof(MemorySystemData);
    if (typeName == "OtherData") return typeof(OtherData);
    return Type.GetType(typeName + ", " + assemblyName);
  }
}

sealed class Rename : SerializationBinder {
  public override void BindToName(Type type, out string assemblyName, out string typeName) {
    if (type == typeof(ReorderedData)) {
      assemblyName = "Another.Game.Library, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null";
      typeName = "MemorySystemData";
    } else {
      assemblyName = null;
      typeName = null;
    }
  }
  public override Type BindToType(string assemblyName, string typeName) { return null; }
}

static class Program {
  static string Json(float f) {
    if (f == 0) return "0";
    return f.ToString("R", CultureInfo.InvariantCulture);
  }
  static string Json(bool b) { return b ? "true" : "false"; }

  static string Json(MemorySystemData d) {
    var s = new StringBuilder();
    s.Append("{\"money\":").Append(d.money);
    s.Append(",\"keys\":").Append(d.keys);
    s.Append(",\"level\":").Append(d.level);
    s.Append(",\"levelDisplay\":").Append(d.levelDisplay);
    s.Append(",\"isNewSession\":").Append(Json(d.isNewSession));
    s.Append(",\"isNewSave\":").Append(Json(d.isNewSave));
    s.Append(",\"isHapticsOn\":").Append(Json(d.isHapticsOn));
    s.Append(",\"boughtNoAds\":").Append(Json(d.boughtNoAds));
    s.Append(",\"costumeIndex\":").Append(d.costumeIndex);
    s.Append(",\"nextCostumeProgression\":").Append(Json(d.nextCostumeProgression));
    s.Append(",\"tabs\":");
    if (d.tabs == null) {
      s.Append("null");
    } else {
      s.Append('[');
      for (int t = 0; t < d.tabs.Length; t++) {
        if (t > 0) s.Append(',');
        if (d.tabs[t] == null) { s.Append("null"); continue; }
        s.Append('[');
        for (int i = 0; i < d.tabs[t].Length; i++) s.Append(i > 0 ? "," : "").Append(Json(d.tabs[t][i]));
        s.Append(']');
      }
      s.Append(']');
    }
    s.Append(",\"seletectedIndex\":");
    if (d.seletectedIndex == null) {
      s.Append("null");
    } else {
      s.Append('[');
      for (int i = 0; i < d.seletectedIndex.Length; i++) s.Append(i > 0 ? "," : "").Append(d.seletectedIndex[i]);
      s.Append(']');
    }
    return s.Append('}').ToString();
  }

  static MemorySystemData Fresh() { return new MemorySystemData(3, new int[] {4, 2, 5}); }

  static MemorySystemData Varied() {
    var d = new MemorySystemData(4, new int[] {3, 1, 6, 2});
    d.money = 123456;
    d.keys = -7;
    d.level = 12;
    d.levelDisplay = 31;
    d.isNewSession = false;
    d.isNewSave = false;
    d.isHapticsOn = true;
    d.boughtNoAds = true;
    d.costumeIndex = 5;
    d.nextCostumeProgression = 37.25f;
    d.tabs[0][2] = true;
    d.tabs[2][3] = true;
    d.tabs[2][5] = true;
    d.tabs[3][1] = true;
    d.seletectedIndex = new int[] {2, 0, int.MaxValue, int.MinValue};
    return d;
  }

  static object Make(string kind, out string json) {
    MemorySystemData d;
    switch (kind) {
      case "fresh": d = Fresh(); break;
      case "varied": d = Varied(); break;
      case "absent":
        d = Fresh();
        d.tabs = null;
        d.seletectedIndex = null;
        d.money = int.MinValue;
        d.nextCostumeProgression = -0.1f;
        break;
      case "holes":
        d = Fresh();
        d.tabs = new bool[][] {null, new bool[0], null, null, null, new bool[] {false, true}, null};
        d.seletectedIndex = new int[0];
        break;
      case "shared": {
        d = Fresh();
        var same = new bool[] {true, true, false};
        d.tabs = new bool[][] {same, new bool[] {true}, same};
        break;
      }
      case "large": {
        d = new MemorySystemData(400, Filled(400, 250));
        for (int t = 0; t < 400; t++) d.tabs[t][(t * 7) % 250] = true;
        break;
      }
      case "reordered": {
        d = Varied();
        var r = new ReorderedData();
        r.note = "note, skipped";
        r.extra = "an object member holding a string";
        r.names = new string[] {"a", null, null, null, "b"};
        r.big = long.MinValue;
        r.ratio = Math.PI;
        r.when = new DateTime(2026, 12, 23, 10, 0, 0, DateTimeKind.Utc);
        r.money = d.money; r.keys = d.keys; r.level = d.level; r.levelDisplay = d.levelDisplay;
        r.isNewSession = d.isNewSession; r.isNewSave = d.isNewSave; r.isHapticsOn = d.isHapticsOn;
        r.boughtNoAds = d.boughtNoAds; r.costumeIndex = d.costumeIndex;
        r.nextCostumeProgression = d.nextCostumeProgression; r.tabs = d.tabs;
        r.seletectedIndex = d.seletectedIndex;
        json = Json(d);
        return r;
      }
      case "other": {
        var o = new OtherData();
        o.money = 5;
        o.tabs = new bool[][] {new bool[] {true}};
        json = "null";
        return o;
      }
      default: throw new ArgumentException("unknown kind " + kind);
    }
    json = Json(d);
    return d;
  }

  static int[] Filled(int count, int value) {
    var a = new int[count];
    for (int i = 0; i < count; i++) a[i] = value;
    return a;
  }

  static int Main(string[] args) {
    try {
      if (args.Length == 3 && args[0] == "write") {
        string json;
        object root = Make(args[1], out json);
        var f = new BinaryFormatter();
        if (args[1] == "reordered") f.Binder = new Rename();
        using (var s = File.Create(args[2])) f.Serialize(s, root);
        Console.WriteLine(json);
        return 0;
      }
      if (args.Length == 2 && args[0] == "print") {
        var f = new BinaryFormatter();
        f.Binder = new AnyLibrary();
        object root;
        using (var s = File.OpenRead(args[1])) root = f.Deserialize(s);
        var d = root as MemorySystemData;
        Console.WriteLine(d == null ? "null" : Json(d));
        return 0;
      }
      if (args.Length == 2 && args[0] == "bench") {
        int rounds = int.Parse(args[1], CultureInfo.InvariantCulture);
        var f = new BinaryFormatter();
        var record = Fresh();
        var buffer = new MemoryStream();
        for (int i = 0; i < rounds / 10 + 100; i++) RoundTrip(f, record, buffer);
        var watch = Stopwatch.StartNew();
        for (int i = 0; i < rounds; i++) RoundTrip(f, record, buffer);
        watch.Stop();
        double ns = watch.Elapsed.TotalMilliseconds * 1e6 / rounds;
        Console.WriteLine(ns.ToString("F0", CultureInfo.InvariantCulture));
        return 0;
      }
      Console.Error.WriteLine("usage: SaveInterop write KIND FILE | print FILE | bench ROUNDS");
      return 2;
    } catch (Exception e) {
      Console.Error.WriteLine("SaveInterop: " + e.GetType().Name + ": " + e.Message);
      return 1;
    }
  }

  static void RoundTrip(BinaryFormatter f, MemorySystemData record, MemoryStream buffer) {
    buffer.SetLength(0);
    f.Serialize(buffer, record);
    buffer.Position = 0;
    var back = (MemorySystemData)f.Deserialize(buffer);
    if (back.tabs.Length != record.tabs.Length) throw new InvalidDataException("round trip lost tabs");
  }
}
