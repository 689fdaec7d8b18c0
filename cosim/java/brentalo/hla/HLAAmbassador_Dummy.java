package brentalo.hla;

// The ambassador of the bridge. This build has no federation behind it: every operation fails
// with -2 and says so through getErrorMessage and getDetailedErrorMessage.
public class HLAAmbassador_Dummy {
  private static final HLAAmbassador_Dummy INSTANCE = new HLAAmbassador_Dummy();
  private String error = "";
  private String detail = "";
  public static HLAAmbassador_Dummy getInstance() { return INSTANCE; }
  private int fail() {
    error = "No federation in this build";
    detail = "The loopback federation hub is not part of this build";
    return -2;
  }
  public int joinFederation(String federation, String federate, int stage, double lookahead) { return fail(); }
  public double getLogicalTime() { fail(); return 0.0; }
  public int synchronizationPointAchieved(String label) { return fail(); }
  public int resignFederate() { return fail(); }
  public int getClassHandle(String name) { return fail(); }
  public int getClassAttributeHandle(int classHandle, String name) { return fail(); }
  public int publishClassAttributes(int classHandle, int[] attributes, int[] types) { return fail(); }
  public int subscribeClassAttributes(int classHandle, int[] attributes, int[] types) { return fail(); }
  public int registerObject(String name, int classHandle) { return fail(); }
  public int initializeObjectAttributes(int object, int[] attributes, int[] types) { return fail(); }
  public int getAttributeSize(int object, int attribute) { return fail(); }
  public int[] getIntegerAttribute(int object, int attribute) { fail(); return null; }
  public float[] getFloatAttribute(int object, int attribute) { fail(); return null; }
  public double[] getDoubleAttribute(int object, int attribute) { fail(); return null; }
  public char[] getCharacterAttribute(int object, int attribute) { fail(); return null; }
  public int isAttributeUpdated(int object, int attribute) { return fail(); }
  public double getAttributeUpdateTime(int object, int attribute) { fail(); return 0.0; }
  public int attributeUpdated(int object, int attribute) { return fail(); }
  public int requestAttributeUpdate(int object) { return fail(); }
  public int sendObjectUpdates(int object) { return fail(); }
  public int sendObjectUpdates(int object, double time) { return fail(); }
  public int[] getObjects(int classHandle) { fail(); return null; }
  public String getObjectName(int object) { fail(); return null; }
  public int getObject(String name, int classHandle) { return fail(); }
  public int divestAttributeOwnership(int object, int attribute, int mode) { return fail(); }
  public int acquireAttributeOwnership(int object, int attribute, int mode) { return fail(); }
  public int inquireAttributeOwned(int object, int attribute) { return fail(); }
  public int requestTimeAdvance(double time) { return fail(); }
  public String getErrorMessage() { return error; }
  public String getDetailedErrorMessage() { return detail; }
  public brentalo.hla.log.LogFileMeta getLogFileMeta() { return new brentalo.hla.log.LogFileMeta(); }
}
