package brentalo.hla;

// A live ambassador with the join and getLogicalTime only, for the start-up's failure test: the
// next method of the table (number 3) is missing.
public class HLAAmbassador {
  private static final HLAAmbassador INSTANCE = new HLAAmbassador();
  public static HLAAmbassador getInstance() { return INSTANCE; }
  public int joinFederation(String host, int port, String federation, String federate, double dt) {
    return 0;
  }
  public double getLogicalTime() { return 0.0; }
}
