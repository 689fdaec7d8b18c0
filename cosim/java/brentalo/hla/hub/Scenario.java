package brentalo.hla.hub;

import brentalo.hla.core.FederationCore;

// The scripted federate inside the hub. It registers the simulation manager (stopRequested 0,
// 1 from the N-th time advance on), optionally a body whose motion it prescribes, position
// (10 + t, 2, -1, 0, 0, 0.1 t) with zero velocity and acceleration and no estimates, and an
// external force of its own, (1000, 0, 0, 0, 0, 500 t) N at (0, 0, 0); and it commands every
// one-axis actuator of the other federate once that one has given its value away:
// 50000 + 1000 t. Everything is sent again after every subscription and every time advance, so
// that a federate that subscribes late sees the present values.
final class Scenario {
  private final FederationCore core;
  private final int self;
  private final int stopAfter;
  private final int simClass, stopAttr, simManager;
  private int body = -1, force = -1;
  private final int bodyClass, forceClass, actuatorClass;
  private final int[] bodyAttrs = new int[3];   // position, velocity, acceleration
  private final int[] forceAttrs = new int[2];  // force, attackPoint
  private final int valueAttr;
  private int advances;
  private double time;

  Scenario(FederationCore core, int stopAfter, String bodyName, String forceName)
      throws Exception {
    this.core = core;
    this.stopAfter = stopAfter;
    self = core.join("scenario", 0.0);
    simClass = core.classHandle("KAV.SimManager");
    stopAttr = core.attributeHandle(simClass, "stopRequested");
    core.publish(self, simClass, new int[] {stopAttr}, new int[] {1});
    simManager = core.registerObject(self, "simManager", simClass);
    core.initializeAttributes(self, simManager, new int[] {stopAttr}, new int[] {1});
    bodyClass = core.classHandle("KAV.Body");
    String[] b = {"position", "velocity", "acceleration"};
    for (int k = 0; k < 3; ++k) bodyAttrs[k] = core.attributeHandle(bodyClass, b[k]);
    if (bodyName != null) {
      core.publish(self, bodyClass, bodyAttrs, new int[] {3, 3, 3});
      body = core.registerObject(self, bodyName, bodyClass);
      core.initializeAttributes(self, body, bodyAttrs, new int[] {6, 6, 6});
    }
    forceClass = core.classHandle("KAV.ExternalForce");
    forceAttrs[0] = core.attributeHandle(forceClass, "force");
    forceAttrs[1] = core.attributeHandle(forceClass, "attackPoint");
    if (forceName != null) {
      core.publish(self, forceClass, forceAttrs, new int[] {3, 3});
      force = core.registerObject(self, forceName, forceClass);
      core.initializeAttributes(self, force, forceAttrs, new int[] {6, 3});
    }
    actuatorClass = core.classHandle("KAV.OneAxisControllable");
    valueAttr = core.attributeHandle(actuatorClass, "value");
    core.publish(self, actuatorClass, new int[] {valueAttr}, new int[] {3});
  }

  int advances() { return advances; }

  void advanced(double t) throws Exception {
    ++advances;
    time = t;
    publishAll(t);
  }

  void publishAll(double t) throws Exception {
    final boolean stop = stopAfter >= 0 && advances >= stopAfter;
    core.send(self, simManager, new int[] {stopAttr}, new Object[] {new int[] {stop ? 1 : 0}}, t);
    if (body > 0)
      core.send(self, body, bodyAttrs, new Object[] {
          new double[] {10.0 + t, 2.0, -1.0, 0.0, 0.0, 0.1 * t}, new double[6], new double[6]}, t);
    if (force > 0)
      core.send(self, force, forceAttrs, new Object[] {
          new double[] {1000.0, 0.0, 0.0, 0.0, 0.0, 500.0 * t}, new double[3]}, t);
    for (int o : core.objects(actuatorClass)) {
      if (core.owner(o, valueAttr) == 0) core.acquire(self, o, valueAttr);
      if (core.owner(o, valueAttr) == self)
        core.send(self, o, new int[] {valueAttr}, new Object[] {new double[] {50000.0 + 1000.0 * t}}, t);
    }
  }
}
