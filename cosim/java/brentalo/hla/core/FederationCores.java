package brentalo.hla.core;

import java.lang.reflect.Constructor;

// Chooses the federation a live join reaches by its host name: "loopback" (any case) is the
// in-process federation of that name; any other host is served by a hub client class
// brentalo.hla.hub.HubFederation (constructor: host, port, federation name) when the jar holds
// one; otherwise the join fails with a message naming the host.
public final class FederationCores {
  private FederationCores() {}

  public static final String LOOPBACK_HOST = "loopback";
  static final String HUB_CLIENT = "brentalo.hla.hub.HubFederation";

  public static FederationCore connect(String host, int port, String federation)
      throws Exception {
    if (LOOPBACK_HOST.equalsIgnoreCase(host.trim())) return LoopbackFederation.named(federation);
    final Class<?> hub;
    try {
      hub = Class.forName(HUB_CLIENT);
    } catch (ClassNotFoundException e) {
      throw new IllegalStateException("No federation hub client in this build for host '" + host
          + "' port " + port + " (the in-process federation is host '" + LOOPBACK_HOST + "')");
    }
    Constructor<?> c = hub.getConstructor(String.class, int.class, String.class);
    return (FederationCore) c.newInstance(host, port, federation);
  }
}
