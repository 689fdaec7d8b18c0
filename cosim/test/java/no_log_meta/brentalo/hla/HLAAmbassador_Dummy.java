package brentalo.hla;

// A logging ambassador that lacks getLogFileMeta, for the start-up's failure test.
public class HLAAmbassador_Dummy {
  private static final HLAAmbassador_Dummy INSTANCE = new HLAAmbassador_Dummy();
  public static HLAAmbassador_Dummy getInstance() { return INSTANCE; }
  public int joinFederation(String logFile, String federation, int flag, double dt) { return 0; }
}
