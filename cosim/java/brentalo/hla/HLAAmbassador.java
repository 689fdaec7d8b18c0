package brentalo.hla;

import brentalo.hla.core.FederationCores;

// The live ambassador: joins the federation that its host name selects (FederationCores): the
// in-process loopback federation for host "loopback", a federation hub otherwise. The bridge
// uses the one instance of getInstance; further instances are further federates of this VM.
public class HLAAmbassador extends AmbassadorBase {
  private static final HLAAmbassador INSTANCE = new HLAAmbassador();

  public static HLAAmbassador getInstance() { return INSTANCE; }

  public HLAAmbassador() {}

  public int joinFederation(String host, int port, String federation, String federate,
      double lookahead) throws Exception {
    if (joined()) return failure(-1, "HLA state error", "Federate already joined");
    return join(FederationCores.connect(host, port, federation), federate, lookahead);
  }
}
