package brentalo.hla.core;

// The federation as one federate sees it: names and handles shared by all federates, the
// registry of objects with the owner of each attribute, the delivery of sent values to the other
// federates, synchronisation points and time. The ambassador keeps its own values and asks the
// core only for what the federation must agree on. An in-process loopback federation and the
// logging federation implement it here; a client of a federation hub in another process may
// implement it as well (see FederationCores).
//
// Federates are numbered from 1 by the core; 0 stands for "nobody" (an unowned attribute).
// Handles of classes, attributes and objects are positive; -1 means "not known".
public interface FederationCore {
  // A value sent by another federate: the object, the attribute, a copy of its array (int[],
  // float[], double[] or char[]) and the federation time it was stamped with.
  final class Reflection {
    public final int object, attribute;
    public final Object values;
    public final double time;
    public Reflection(int object, int attribute, Object values, double time) {
      this.object = object;
      this.attribute = attribute;
      this.values = values;
      this.time = time;
    }
  }

  int join(String federate, double lookahead) throws Exception;
  void resign(int federate) throws Exception;

  int classHandle(String name) throws Exception;
  int attributeHandle(int classHandle, String name) throws Exception;
  String attributeName(int attribute) throws Exception;

  void publish(int federate, int classHandle, int[] attributes, int[] types) throws Exception;
  void subscribe(int federate, int classHandle, int[] attributes, int[] types) throws Exception;

  // The new object's handle; -1 when the name is taken in that class.
  int registerObject(int federate, String name, int classHandle) throws Exception;
  void initializeAttributes(int federate, int object, int[] attributes, int[] sizes)
      throws Exception;
  int objectHandle(String name, int classHandle) throws Exception;
  String objectName(int object) throws Exception;
  int objectClass(int object) throws Exception;
  int[] objects(int classHandle) throws Exception;

  int owner(int object, int attribute) throws Exception;
  boolean divest(int federate, int object, int attribute) throws Exception;
  boolean acquire(int federate, int object, int attribute) throws Exception;

  // Delivers copies of the values to every other federate that subscribed to the attributes.
  void send(int federate, int object, int[] attributes, Object[] values, double time)
      throws Exception;
  // What arrived for the federate since its last call, oldest first.
  java.util.List<Reflection> drain(int federate) throws Exception;

  void synchronizationPointAchieved(int federate, String label) throws Exception;
  // The time granted (the loopback federation grants at once).
  double requestTimeAdvance(int federate, double time) throws Exception;
}
