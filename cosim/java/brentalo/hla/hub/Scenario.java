package brentalo.hla.hub;

import brentalo.hla.core.FederationCore;

// The scripted federate inside the hub. It registers the simulation manager (stopRequested 0,
// 1 from the N-th time advance on), optionally a body whose motion it prescribes, position
// (10 + t, 2, -1, 0, 0, 0.1 t) with zero velocity and acceleration and no estimates, and an
// external force of its own, (1000, 0, 0, 0, 0, 500 t) N at (0, 0, 0); and it commands every
// one-axis actuator of the other federate once that one has given its value away:
// 50000 + 1000 t, or, for a winch (actuator kind 1 in its iInfo) when a speed schedule is
// given, the speed of the schedule's last entry at or before t (0 before the first). Everything
// is sent again after every subscription and every time advance, so that a federate that
// subscribes late sees the present values. The exceptions are the line-end requests of a hook
// schedule: each is an event, sent once at its time advance, since the federate takes every
// new connectedPoint as a fresh request (a hook sent again would unhook and hook the end anew).
final class Scenario {
  // Actuator kind of a winch in the second iInfo value of a one-axis actuator.
  private static final int WINCH_KIND = 1;
  private final FederationCore core;
  private final int self;
  private final int stopAfter;
  private final int simClass, stopAttr, simManager;
  private int body = -1, force = -1;
  private final int bodyClass, forceClass, actuatorClass;
  private final int[] bodyAttrs = new int[3];   // position, velocity, acceleration
  private final int[] forceAttrs = new int[2];  // force, attackPoint
  private final int valueAttr, infoAttr;
  private final double[] speedTimes, speeds;  // the winch schedule, times ascending
  private final java.util.Set<Integer> winches = new java.util.HashSet<>();
  private final HookRequest[] hooks;  // the line-end requests, in the order given
  private final int lineEndClass, connectedPointAttr, pointClass;
  private int advances;
  private double time;

  // One request of the hook schedule: at the given time advance, the line end's connectedPoint
  // becomes the handle of the named connection point, or -1 (free) when no point is named.
  private static final class HookRequest {
    final String lineEnd, point;  // point null: unhook
    final int advance;
    HookRequest(String lineEnd, int advance, String point) {
      this.lineEnd = lineEnd;
      this.advance = advance;
      this.point = point;
    }
  }

  Scenario(FederationCore core, int stopAfter, String bodyName, String forceName,
      String winchSpeeds, String hookLineEnds) throws Exception {
    this.core = core;
    this.stopAfter = stopAfter;
    hooks = hookSchedule(hookLineEnds);
    final double[][] schedule = schedule(winchSpeeds);
    speedTimes = schedule[0];
    speeds = schedule[1];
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
    infoAttr = core.attributeHandle(actuatorClass, "iInfo");
    core.publish(self, actuatorClass, new int[] {valueAttr}, new int[] {3});
    // The kinds of the actuators, from the start values their federate sends.
    if (speeds.length > 0) core.subscribe(self, actuatorClass, new int[] {infoAttr}, new int[] {1});
    lineEndClass = core.classHandle("KAV.ConnectableLineEnd");
    connectedPointAttr = core.attributeHandle(lineEndClass, "connectedPoint");
    pointClass = core.classHandle("KAV.ConnectionPoint");
    if (hooks.length > 0)
      core.publish(self, lineEndClass, new int[] {connectedPointAttr}, new int[] {1});
  }

  // "END@N=POINT,END@N=,...": at the N-th time advance line end END is hooked onto connection
  // point POINT, or unhooked when POINT is empty; null or empty: no requests.
  private static HookRequest[] hookSchedule(String text) {
    if (text == null || text.trim().isEmpty()) return new HookRequest[0];
    final String[] entries = text.split(",", -1);
    final HookRequest[] out = new HookRequest[entries.length];
    for (int k = 0; k < entries.length; ++k) {
      final String e = entries[k].trim();
      final int at = e.lastIndexOf('@'), eq = e.indexOf('=', Math.max(at, 0));
      if (at <= 0 || eq < 0)
        throw new IllegalArgumentException("Line-end request '" + entries[k] + "' is not END@N=POINT");
      final int advance;
      try {
        advance = Integer.parseInt(e.substring(at + 1, eq).trim());
      } catch (NumberFormatException x) {
        throw new IllegalArgumentException("Line-end request '" + entries[k] + "' has no advance number");
      }
      if (advance < 1)
        throw new IllegalArgumentException("Line-end request '" + entries[k] + "' is before the first advance");
      final String point = e.substring(eq + 1).trim();
      out[k] = new HookRequest(e.substring(0, at).trim(), advance, point.isEmpty() ? null : point);
    }
    return out;
  }

  // Sends the requests due at this time advance. The line end's connectedPoint is taken over
  // once its federate has given it away; a line end or point the federation does not know is
  // the scenario's error, reported as the answer to the advance.
  private void requestLineEnds(double t) throws Exception {
    for (HookRequest h : hooks) {
      if (h.advance != advances) continue;
      final int end = core.objectHandle(h.lineEnd, lineEndClass);
      if (end <= 0) throw new IllegalStateException("Line end '" + h.lineEnd + "' is not registered");
      int point = -1;
      if (h.point != null) {
        point = core.objectHandle(h.point, pointClass);
        if (point <= 0)
          throw new IllegalStateException("Connection point '" + h.point + "' is not registered");
      }
      if (core.owner(end, connectedPointAttr) == 0) core.acquire(self, end, connectedPointAttr);
      if (core.owner(end, connectedPointAttr) != self)
        throw new IllegalStateException("Line end '" + h.lineEnd + "' keeps its connectedPoint");
      core.send(self, end, new int[] {connectedPointAttr}, new Object[] {new int[] {point}}, t);
    }
  }

  // "T1:V1,T2:V2,...": speed Vk from federation time Tk on; null or empty: no schedule.
  private static double[][] schedule(String text) {
    if (text == null || text.trim().isEmpty()) return new double[][] {new double[0], new double[0]};
    final String[] entries = text.split(",");
    final double[] t = new double[entries.length], v = new double[entries.length];
    for (int k = 0; k < entries.length; ++k) {
      final String[] p = entries[k].split(":");
      if (p.length != 2)
        throw new IllegalArgumentException("Winch speed entry '" + entries[k] + "' is not T:V");
      t[k] = Double.parseDouble(p[0].trim());
      v[k] = Double.parseDouble(p[1].trim());
      if (!Double.isFinite(t[k]) || !Double.isFinite(v[k]) || (k > 0 && t[k] < t[k - 1]))
        throw new IllegalArgumentException("Winch speed schedule '" + text + "' is not valid");
    }
    return new double[][] {t, v};
  }

  private double winchSpeed(double t) {
    double v = 0.0;
    for (int k = 0; k < speeds.length && speedTimes[k] <= t; ++k) v = speeds[k];
    return v;
  }

  // Notes the winches among the actuators whose iInfo arrived.
  private void learnKinds() throws Exception {
    if (speeds.length == 0) return;
    for (FederationCore.Reflection r : core.drain(self)) {
      if (r.attribute != infoAttr || !(r.values instanceof int[])) continue;
      final int[] info = (int[]) r.values;
      if (info.length >= 2 && info[1] == WINCH_KIND) winches.add(r.object);
    }
  }

  int advances() { return advances; }

  void advanced(double t) throws Exception {
    ++advances;
    time = t;
    publishAll(t);
    requestLineEnds(t);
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
    learnKinds();
    for (int o : core.objects(actuatorClass)) {
      if (core.owner(o, valueAttr) == 0) core.acquire(self, o, valueAttr);
      if (core.owner(o, valueAttr) != self) continue;
      final double value = winches.contains(o) ? winchSpeed(t) : 50000.0 + 1000.0 * t;
      core.send(self, o, new int[] {valueAttr}, new Object[] {new double[] {value}}, t);
    }
  }
}
