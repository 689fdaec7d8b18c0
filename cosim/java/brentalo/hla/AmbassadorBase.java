package brentalo.hla;

import brentalo.hla.core.FederationCore;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.LinkedHashSet;
import java.util.Map;

// What both ambassadors do for their own federate over a federation core: the value arrays of
// the attributes it owns (made by initializeObjectAttributes with the type its publication
// gave, and written in place by the bridge's updates), the values reflected from other
// federates, the attributes marked for the next send, and the last error texts.
//
// Integer results: 0 success; -1 a name or handle not known, not owned, not published, or a
// federate not joined at resign (the error texts say which). A call other than the join, the
// resignation and the error texts before a join raises IllegalStateException, which the bridge
// reports with its message.
public abstract class AmbassadorBase {
  public static final int INTEGER = 1, FLOAT = 2, DOUBLE = 3, CHARACTER = 4;

  private static final class Slot {
    Object values;      // int[], float[], double[] or char[]
    boolean own;        // this federate writes it
    boolean updated;    // a reflected value not yet read
    double time = -1.0; // federation time of the last reflected value
  }

  private FederationCore core;
  private int federate;  // 0: not joined
  private double logicalTime;
  private String error = "", detail = "";
  private final Map<Long, Integer> types = new HashMap<>();  // (class, attribute) -> type code
  private final Map<Long, Slot> slots = new HashMap<>();    // (object, attribute)
  private final Map<Integer, LinkedHashSet<Integer>> pending = new LinkedHashMap<>();

  private static long key(int a, int b) { return ((long) a << 32) | (b & 0xffffffffL); }

  protected final boolean joined() { return federate != 0; }

  protected final int failure(int code, String error, String detail) {
    this.error = error;
    this.detail = detail;
    return code;
  }

  protected final int join(FederationCore core, String federateName, double lookahead)
      throws Exception {
    this.federate = core.join(federateName, lookahead);
    this.core = core;
    logicalTime = 0.0;
    types.clear();
    slots.clear();
    pending.clear();
    return 0;
  }

  private FederationCore core() {
    if (federate == 0) throw new IllegalStateException("Federate not joined to a federation");
    return core;
  }

  // Values that arrived from other federates into the slots of attributes not owned here.
  private void reflect() throws Exception {
    for (FederationCore.Reflection r : core().drain(federate)) {
      Slot s = slots.computeIfAbsent(key(r.object, r.attribute), k -> new Slot());
      if (s.own) continue;
      s.values = r.values;
      s.updated = true;
      s.time = r.time;
    }
  }

  public double getLogicalTime() {
    core();
    return logicalTime;
  }

  public int synchronizationPointAchieved(String label) throws Exception {
    core().synchronizationPointAchieved(federate, label);
    return 0;
  }

  // The asynchronous form: the point is announced and achieved; isSynchronizationPointAchieved
  // then answers 1 for it (the federations here hold no federate back).
  private final java.util.Set<String> achieved = new java.util.HashSet<>();

  public int synchronizationPointAchievedAsync(String label) throws Exception {
    core().synchronizationPointAchieved(federate, label);
    achieved.add(label);
    return 0;
  }

  public int isSynchronizationPointAchieved(String label) {
    core();
    return achieved.contains(label) ? 1 : 0;
  }

  public int resignFederate() throws Exception {
    if (federate == 0) return failure(-1, "HLA state error", "Federate not joined to a federation");
    final FederationCore c = core;
    final int f = federate;
    federate = 0;
    core = null;
    c.resign(f);
    return 0;
  }

  public int getClassHandle(String name) throws Exception {
    return core().classHandle(name);
  }

  public int getClassAttributeHandle(int classHandle, String name) throws Exception {
    final int h = core().attributeHandle(classHandle, name);
    return h > 0 ? h : failure(-1, "Object class not known", "No object class of handle " + classHandle);
  }

  private int declare(int classHandle, int[] attributes, int[] codes, boolean publish)
      throws Exception {
    if (attributes.length != codes.length)
      return failure(-1, "Attribute list error", "Attribute and type lists of different lengths");
    for (int t : codes)
      if (t < INTEGER || t > CHARACTER)
        return failure(-1, "Attribute type not known", "Attribute type code " + t);
    if (publish) {
      core().publish(federate, classHandle, attributes, codes);
      for (int i = 0; i < attributes.length; ++i) types.put(key(classHandle, attributes[i]), codes[i]);
    } else {
      core().subscribe(federate, classHandle, attributes, codes);
    }
    return 0;
  }

  public int publishClassAttributes(int classHandle, int[] attributes, int[] codes)
      throws Exception {
    return declare(classHandle, attributes, codes, true);
  }

  public int subscribeClassAttributes(int classHandle, int[] attributes, int[] codes)
      throws Exception {
    return declare(classHandle, attributes, codes, false);
  }

  public int registerObject(String name, int classHandle) throws Exception {
    final int h = core().registerObject(federate, name, classHandle);
    return h > 0 ? h : failure(-1, "Object name not unique", "Object '" + name + "' exists");
  }

  private static Object array(int type, int n) {
    switch (type) {
      case INTEGER: return new int[n];
      case FLOAT: return new float[n];
      case DOUBLE: return new double[n];
      default: return new char[n];
    }
  }

  public int initializeObjectAttributes(int object, int[] attributes, int[] sizes)
      throws Exception {
    final FederationCore c = core();
    if (attributes.length != sizes.length)
      return failure(-1, "Attribute list error", "Attribute and size lists of different lengths");
    final int classHandle = c.objectClass(object);
    c.initializeAttributes(federate, object, attributes, sizes);
    for (int i = 0; i < attributes.length; ++i) {
      final Integer type = types.get(key(classHandle, attributes[i]));
      if (type == null || sizes[i] < 0)
        return failure(-1, "Attribute not published",
            "Attribute " + attributes[i] + " of object " + object + " not published here");
      if (c.owner(object, attributes[i]) != federate) continue;
      final Slot s = slots.computeIfAbsent(key(object, attributes[i]), k -> new Slot());
      s.own = true;
      s.values = array(type, sizes[i]);
    }
    return 0;
  }

  public int getAttributeSize(int object, int attribute) throws Exception {
    reflect();
    final Slot s = slots.get(key(object, attribute));
    if (s == null || s.values == null)
      return failure(-1, "No data available", "No value of attribute " + attribute);
    return java.lang.reflect.Array.getLength(s.values);
  }

  private Object values(int object, int attribute, Class<?> kind) throws Exception {
    reflect();
    final Slot s = slots.get(key(object, attribute));
    if (s == null || !kind.isInstance(s.values)) return null;
    s.updated = false;
    return s.values;
  }

  public int[] getIntegerAttribute(int object, int attribute) throws Exception {
    return (int[]) values(object, attribute, int[].class);
  }

  public float[] getFloatAttribute(int object, int attribute) throws Exception {
    return (float[]) values(object, attribute, float[].class);
  }

  public double[] getDoubleAttribute(int object, int attribute) throws Exception {
    return (double[]) values(object, attribute, double[].class);
  }

  public char[] getCharacterAttribute(int object, int attribute) throws Exception {
    return (char[]) values(object, attribute, char[].class);
  }

  public int isAttributeUpdated(int object, int attribute) throws Exception {
    reflect();
    final Slot s = slots.get(key(object, attribute));
    return s != null && s.updated ? 1 : 0;
  }

  public double getAttributeUpdateTime(int object, int attribute) throws Exception {
    reflect();
    final Slot s = slots.get(key(object, attribute));
    return s == null ? -1.0 : s.time;
  }

  public int attributeUpdated(int object, int attribute) throws Exception {
    core();
    final Slot s = slots.get(key(object, attribute));
    if (s == null || !s.own || s.values == null)
      return failure(-1, "Attribute not owned",
          "Attribute " + attribute + " of object " + object + " is not owned here");
    pending.computeIfAbsent(object, k -> new LinkedHashSet<>()).add(attribute);
    return 0;
  }

  public int requestAttributeUpdate(int object) {
    core();
    return 0;
  }

  public int sendObjectUpdates(int object) throws Exception {
    return send(object, logicalTime, false);
  }

  public int sendObjectUpdates(int object, double time) throws Exception {
    return send(object, time, true);
  }

  // The values of the attributes marked since the last send, in the order they were marked.
  private int send(int object, double time, boolean stamped) throws Exception {
    final FederationCore c = core();
    final LinkedHashSet<Integer> marked = pending.remove(object);
    final int n = marked == null ? 0 : marked.size();
    final int[] attributes = new int[n];
    final Object[] values = new Object[n];
    int i = 0;
    if (marked != null)
      for (int a : marked) {
        attributes[i] = a;
        values[i++] = slots.get(key(object, a)).values;
      }
    sent(c, object, attributes, values, time, stamped);
    return 0;
  }

  // The core's send; the logging ambassador also tells whether the time was given.
  protected void sent(FederationCore c, int object, int[] attributes, Object[] values,
      double time, boolean stamped) throws Exception {
    c.send(federate, object, attributes, values, time);
  }

  public int[] getObjects(int classHandle) throws Exception {
    return core().objects(classHandle);
  }

  public String getObjectName(int object) throws Exception {
    return core().objectName(object);
  }

  public int getObject(String name, int classHandle) throws Exception {
    final int h = core().objectHandle(name, classHandle);
    return h > 0 ? h : failure(-1, "Object not known", "No object '" + name + "' of class " + classHandle);
  }

  public int divestAttributeOwnership(int object, int attribute, int mode) throws Exception {
    if (!core().divest(federate, object, attribute))
      return failure(-1, "Attribute not owned",
          "Attribute " + attribute + " of object " + object + " is not owned here");
    final Slot s = slots.get(key(object, attribute));
    if (s != null) s.own = false;
    final LinkedHashSet<Integer> marked = pending.get(object);
    if (marked != null) marked.remove(attribute);
    return 0;
  }

  // The acquired attribute keeps the last value reflected here (its array is then written by
  // updates); without one, initializeObjectAttributes gives it its array.
  public int acquireAttributeOwnership(int object, int attribute, int mode) throws Exception {
    if (!core().acquire(federate, object, attribute))
      return failure(-1, "Attribute owned elsewhere",
          "Attribute " + attribute + " of object " + object + " is owned by another federate");
    final Slot s = slots.computeIfAbsent(key(object, attribute), k -> new Slot());
    s.own = true;
    s.updated = false;
    return 0;
  }

  public int inquireAttributeOwned(int object, int attribute) throws Exception {
    return core().owner(object, attribute) == federate ? 1 : 0;
  }

  public int requestTimeAdvance(double time) throws Exception {
    logicalTime = core().requestTimeAdvance(federate, time);
    return 0;
  }

  public String getErrorMessage() { return error; }

  public String getDetailedErrorMessage() { return detail; }
}
