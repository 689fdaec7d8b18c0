package brentalo.simulator.hla;

import brentalo.hla.HLAAmbassador;

// The simulator's ambassador: a live federate like brentalo.hla.HLAAmbassador, of its own class
// so that the context form of the bridge in its simulator mode finds it.
public class VEXAmbassador extends HLAAmbassador {
  private static final VEXAmbassador INSTANCE = new VEXAmbassador();

  public static VEXAmbassador getInstance() { return INSTANCE; }

  public VEXAmbassador() {}
}
