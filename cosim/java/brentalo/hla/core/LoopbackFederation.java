package brentalo.hla.core;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// A federation inside this Java VM: every ambassador that joins the same federation name shares
// one instance, so two federates of one process see each other's objects and values. Class,
// attribute and object handles are numbered from 1 in the order of first use. A sent value is
// copied once for every other joined federate that subscribed to its class attribute. Time is
// granted at once: the federates of one thread cannot wait for each other.
//
// A federation of this kind has no manager federate of its own, so it is its own simulation
// manager: when a federate looks for the object "simManager" of class KAV.SimManager and no
// federate registered one, the federation makes it (after the federate's own objects, so their
// handles stay as they were) with stopRequested 0, sent to every subscriber then and after every
// time advance. The run thus ends at its own end, unless the property vork.stop-after is N (as
// the hub's option --stop-after): from the N-th time advance of a federate on, stopRequested is
// 1. The manager is no federate: it joins nothing and a log of the federation shows none of its
// doings.
public class LoopbackFederation implements FederationCore {
  static final String MANAGER_CLASS = "KAV.SimManager", MANAGER_OBJECT = "simManager",
      MANAGER_STOP = "stopRequested";
  private int manager = -1, managerClass = -1, managerStop = -1;  // the built-in manager
  private final int stopAfter = Integer.getInteger("vork.stop-after", -1);
  private final Map<Integer, Integer> advances = new HashMap<>();  // federate -> time advances
  private boolean stopRequested;

  private static final Map<String, LoopbackFederation> FEDERATIONS = new HashMap<>();

  public static synchronized LoopbackFederation named(String name) {
    return FEDERATIONS.computeIfAbsent(name, n -> new LoopbackFederation());
  }

  private static final class ObjectEntry {
    final String name;
    final int classHandle;
    final Map<Integer, Integer> owners = new HashMap<>();  // attribute -> federate, 0 none
    final int registrar;
    ObjectEntry(String name, int classHandle, int registrar) {
      this.name = name;
      this.classHandle = classHandle;
      this.registrar = registrar;
    }
  }

  private final List<String> classNames = new ArrayList<>();  // handle - 1
  private final List<String> attributeNames = new ArrayList<>();
  private final Map<String, Integer> attributeHandles = new HashMap<>();  // "class\0name"
  private final List<ObjectEntry> objectEntries = new ArrayList<>();
  private final Map<Integer, String> federates = new HashMap<>();
  private final Map<Integer, List<Reflection>> queues = new HashMap<>();
  // federate -> subscribed "class\0attribute" keys
  private final Map<Integer, java.util.Set<Long>> subscriptions = new HashMap<>();
  private final Map<Integer, Double> times = new HashMap<>();
  private int nextFederate = 1;

  protected LoopbackFederation() {}

  private ObjectEntry entry(int object) {
    if (object < 1 || object > objectEntries.size())
      throw new IllegalArgumentException("No object with handle " + object);
    return objectEntries.get(object - 1);
  }

  private void joined(int federate) {
    if (!federates.containsKey(federate))
      throw new IllegalStateException("Federate " + federate + " is not joined");
  }

  private static long key(int classHandle, int attribute) {
    return ((long) classHandle << 32) | (attribute & 0xffffffffL);
  }

  @Override
  public synchronized int join(String federate, double lookahead) {
    final int id = nextFederate++;
    federates.put(id, federate);
    queues.put(id, new ArrayList<>());
    subscriptions.put(id, new java.util.HashSet<>());
    times.put(id, 0.0);
    return id;
  }

  @Override
  public synchronized void resign(int federate) {
    federates.remove(federate);
    queues.remove(federate);
    subscriptions.remove(federate);
    // Its attributes become unowned, as a federation does for a federate that leaves.
    for (ObjectEntry e : objectEntries) e.owners.replaceAll((a, f) -> f == federate ? 0 : f);
  }

  @Override
  public synchronized int classHandle(String name) { return classOf(name); }

  private int classOf(String name) {
    int i = classNames.indexOf(name);
    if (i < 0) {
      classNames.add(name);
      i = classNames.size() - 1;
    }
    return i + 1;
  }

  @Override
  public synchronized int attributeHandle(int classHandle, String name) {
    return attributeOf(classHandle, name);
  }

  private int attributeOf(int classHandle, String name) {
    if (classHandle < 1 || classHandle > classNames.size()) return -1;
    return attributeHandles.computeIfAbsent(classHandle + "\0" + name, k -> {
      attributeNames.add(name);
      return attributeNames.size();
    });
  }

  // The built-in simulation manager, made at the first look for it (see the class comment).
  private int builtInManager() {
    if (manager < 0) {
      managerClass = classOf(MANAGER_CLASS);
      managerStop = attributeOf(managerClass, MANAGER_STOP);
      objectEntries.add(new ObjectEntry(MANAGER_OBJECT, managerClass, 0));
      manager = objectEntries.size();
      objectEntries.get(manager - 1).owners.put(managerStop, 0);
      sendStop(0.0);
    }
    return manager;
  }

  // stopRequested to every federate that subscribed to it.
  private void sendStop(double time) {
    if (manager < 0) return;
    for (Map.Entry<Integer, List<Reflection>> q : queues.entrySet())
      if (subscriptions.get(q.getKey()).contains(key(managerClass, managerStop)))
        q.getValue().add(
            new Reflection(manager, managerStop, new int[] {stopRequested ? 1 : 0}, time));
  }

  @Override
  public synchronized String attributeName(int attribute) {
    return attribute >= 1 && attribute <= attributeNames.size()
        ? attributeNames.get(attribute - 1) : "attribute" + attribute;
  }

  @Override
  public synchronized void publish(int federate, int classHandle, int[] attributes, int[] types) {
    joined(federate);
  }

  @Override
  public synchronized void subscribe(int federate, int classHandle, int[] attributes,
      int[] types) {
    joined(federate);
    for (int a : attributes) subscriptions.get(federate).add(key(classHandle, a));
  }

  @Override
  public synchronized int registerObject(int federate, String name, int classHandle) {
    joined(federate);
    if (find(name, classHandle) > 0) return -1;
    objectEntries.add(new ObjectEntry(name, classHandle, federate));
    return objectEntries.size();
  }

  @Override
  public synchronized void initializeAttributes(int federate, int object, int[] attributes,
      int[] sizes) {
    final ObjectEntry e = entry(object);
    for (int a : attributes) e.owners.putIfAbsent(a, e.registrar);
  }

  @Override
  public synchronized int objectHandle(String name, int classHandle) {
    final int h = find(name, classHandle);
    if (h > 0) return h;
    if (name.equals(MANAGER_OBJECT) && classHandle >= 1 && classHandle <= classNames.size()
        && classNames.get(classHandle - 1).equals(MANAGER_CLASS))
      return builtInManager();
    return -1;
  }

  // The registered object of that name and class, -1 when there is none.
  private int find(String name, int classHandle) {
    for (int i = 0; i < objectEntries.size(); ++i) {
      ObjectEntry e = objectEntries.get(i);
      if (e.classHandle == classHandle && e.name.equals(name)) return i + 1;
    }
    return -1;
  }

  @Override
  public synchronized String objectName(int object) { return entry(object).name; }

  @Override
  public synchronized int objectClass(int object) { return entry(object).classHandle; }

  @Override
  public synchronized int[] objects(int classHandle) {
    return java.util.stream.IntStream.rangeClosed(1, objectEntries.size())
        .filter(i -> objectEntries.get(i - 1).classHandle == classHandle).toArray();
  }

  @Override
  public synchronized int owner(int object, int attribute) {
    final ObjectEntry e = entry(object);
    return e.owners.getOrDefault(attribute, e.registrar);
  }

  @Override
  public synchronized boolean divest(int federate, int object, int attribute) {
    if (owner(object, attribute) != federate) return false;
    entry(object).owners.put(attribute, 0);
    return true;
  }

  @Override
  public synchronized boolean acquire(int federate, int object, int attribute) {
    final int now = owner(object, attribute);
    if (now != 0 && now != federate) return false;
    entry(object).owners.put(attribute, federate);
    return true;
  }

  @Override
  public synchronized void send(int federate, int object, int[] attributes, Object[] values,
      double time) {
    joined(federate);
    final int classHandle = entry(object).classHandle;
    for (Map.Entry<Integer, List<Reflection>> q : queues.entrySet()) {
      if (q.getKey() == federate) continue;
      final java.util.Set<Long> s = subscriptions.get(q.getKey());
      for (int i = 0; i < attributes.length; ++i)
        if (s.contains(key(classHandle, attributes[i])))
          q.getValue().add(new Reflection(object, attributes[i], copy(values[i]), time));
    }
  }

  static Object copy(Object v) {
    if (v instanceof int[]) return ((int[]) v).clone();
    if (v instanceof float[]) return ((float[]) v).clone();
    if (v instanceof double[]) return ((double[]) v).clone();
    if (v instanceof char[]) return ((char[]) v).clone();
    throw new IllegalArgumentException("Attribute values of an unknown kind");
  }

  @Override
  public synchronized List<Reflection> drain(int federate) {
    joined(federate);
    final List<Reflection> q = queues.get(federate);
    if (q.isEmpty()) return java.util.Collections.emptyList();
    final List<Reflection> out = new ArrayList<>(q);
    q.clear();
    return out;
  }

  @Override
  public synchronized void synchronizationPointAchieved(int federate, String label) {
    joined(federate);
  }

  @Override
  public synchronized double requestTimeAdvance(int federate, double time) {
    joined(federate);
    times.put(federate, time);
    final int n = advances.merge(federate, 1, Integer::sum);
    if (stopAfter >= 0 && n >= stopAfter) stopRequested = true;
    sendStop(time);
    return time;
  }
}
