package brentalo.hla.hub;

import brentalo.hla.core.FederationCore;
import brentalo.hla.core.LoopbackFederation;
import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.PrintWriter;
import java.io.Writer;
import java.net.InetAddress;
import java.net.ServerSocket;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// A federation hub: a program of its own that serves one federation to one federate over TCP on
// a free loopback port, with a scripted scenario federate inside it (the simulation manager, a
// body moved here, an external force, the commands of the actuators the federate registers).
// It writes the port it listens on to a file, records every request with its answer, and ends
// when the federate resigns or leaves, or when nothing arrives for a minute.
//
//   java -cp Fedwrap.jar brentalo.hla.hub.FederationHub --port-file F --record R
//        [--stop-after N] [--body NAME] [--force NAME] [--winch-speeds T1:V1,T2:V2,...]
//        [--hook-line-end END@N=POINT,END@N=,...] [--leave-after N] [--garbage-after N]
//
// --stop-after: the manager requests the stop at the N-th time advance; --body, --force: the
// scenario's own objects; --winch-speeds: the speeds [L/T] commanded to the federate's winches,
// each from its federation time on; --hook-line-end: at the N-th time advance the line end END
// is hooked onto the connection point POINT, or unhooked when none is named; --leave-after,
// --garbage-after: after the N-th time advance the hub closes the connection, or answers every
// further request with a line the protocol does not allow.
public final class FederationHub {
  private static final int IDLE_LIMIT_MS = 60000;
  // The longest request line the hub reads; a longer one is refused and ends the service, so
  // that a peer sending without line ends cannot make the hub hold an unbounded line.
  static final int LINE_LIMIT = 1 << 20;

  private final FederationCore core = LoopbackFederation.named("hub");
  private final Scenario scenario;
  private final PrintWriter record;
  private final int leaveAfter, garbageAfter;

  private FederationHub(Map<String, String> o, PrintWriter record) throws Exception {
    this.record = record;
    leaveAfter = Integer.parseInt(o.getOrDefault("--leave-after", "-1"));
    garbageAfter = Integer.parseInt(o.getOrDefault("--garbage-after", "-1"));
    scenario = new Scenario(core, Integer.parseInt(o.getOrDefault("--stop-after", "-1")),
        o.get("--body"), o.get("--force"), o.get("--winch-speeds"),
        o.get("--hook-line-end"));
  }

  public static void main(String[] args) throws Exception {
    Map<String, String> o = new HashMap<>();
    for (int i = 0; i + 1 < args.length; i += 2) o.put(args[i], args[i + 1]);
    if (!o.containsKey("--port-file") || !o.containsKey("--record")) {
      System.err.println("usage: FederationHub --port-file F --record R [--stop-after N] [--body NAME]"
          + " [--force NAME] [--winch-speeds T1:V1,...] [--hook-line-end END@N=POINT,...]"
          + " [--leave-after N] [--garbage-after N]");
      System.exit(2);
    }
    try (ServerSocket server = new ServerSocket(0, 1, InetAddress.getLoopbackAddress());
         PrintWriter record = new PrintWriter(Files.newBufferedWriter(Paths.get(o.get("--record")),
             StandardCharsets.UTF_8))) {
      server.setSoTimeout(IDLE_LIMIT_MS);
      final FederationHub hub = new FederationHub(o, record);
      // The port, written whole before the file appears under its name.
      final Path port = Paths.get(o.get("--port-file"));
      final Path partial = Paths.get(port + ".part");
      Files.write(partial, (server.getLocalPort() + "\n").getBytes(StandardCharsets.UTF_8));
      Files.move(partial, port, StandardCopyOption.ATOMIC_MOVE);
      try (Socket client = server.accept()) {
        client.setSoTimeout(IDLE_LIMIT_MS);
        hub.serve(client);
      } catch (java.net.SocketException e) {
        // The federate's end went away (a reset connection): the service is over, which is
        // what the record and one line say; no stack trace.
        hub.record.println("CONNECTION LOST\t" + e.getMessage());
        System.err.println("FederationHub: the federate's connection was lost: " + e.getMessage());
      }
    }
  }

  // One request line, at most LINE_LIMIT characters; null at the end of the input.
  private static String readLine(BufferedReader in) throws IOException {
    final StringBuilder b = new StringBuilder();
    for (;;) {
      final int c = in.read();
      if (c < 0) return b.length() == 0 ? null : b.toString();
      if (c == '\n') break;
      if (b.length() >= LINE_LIMIT)
        throw new LineTooLong();
      b.append((char) c);
    }
    if (b.length() > 0 && b.charAt(b.length() - 1) == '\r') b.setLength(b.length() - 1);
    return b.toString();
  }

  private static final class LineTooLong extends IOException {
    LineTooLong() { super("Request line longer than " + LINE_LIMIT + " characters"); }
  }

  // A time of the protocol: a finite number, else the request is refused.
  private static double time(String s) {
    final double t = Double.parseDouble(s);
    if (Double.isNaN(t) || Double.isInfinite(t))
      throw new IllegalArgumentException("Time '" + s + "' is not a finite number");
    return t;
  }

  private void serve(Socket client) throws IOException {
    final BufferedReader in = new BufferedReader(
        new InputStreamReader(client.getInputStream(), StandardCharsets.UTF_8));
    final Writer out = new OutputStreamWriter(client.getOutputStream(), StandardCharsets.UTF_8);
    String line;
    while (true) {
      try {
        line = readLine(in);
      } catch (LineTooLong e) {
        record.println("REFUSED\t" + e.getMessage());
        record.flush();
        out.write(HubProtocol.line("ERR", e.getMessage()));
        out.write('\n');
        out.flush();
        return;
      }
      if (line == null) break;
      String answer;
      boolean leave = false;
      if (garbageAfter >= 0 && scenario.advances() >= garbageAfter) {
        answer = "#!? not a hub answer";
      } else {
        answer = answer(HubProtocol.fields(line));
        leave = leaveAfter >= 0 && scenario.advances() >= leaveAfter;
      }
      record.println(line + "\t=>\t" + answer);
      record.flush();
      if (leave) return;  // the hub goes away without a word
      out.write(answer);
      out.write('\n');
      out.flush();
      if (line.startsWith("RESIGN\t")) return;
    }
  }

  private String answer(String[] f) {
    try {
      return "OK" + dispatch(f);
    } catch (Exception e) {
      return HubProtocol.line("ERR", String.valueOf(e.getMessage()));
    }
  }

  private static int i(String s) { return Integer.parseInt(s); }

  private static String ok(Object... results) {
    return results.length == 0 ? "" : "\t" + HubProtocol.line(results);
  }

  private String dispatch(String[] f) throws Exception {
    switch (f[0]) {
      case "JOIN": return ok(core.join(f[2], time(f[3])));
      case "RESIGN": core.resign(i(f[1])); return ok();
      case "CLASS": return ok(core.classHandle(f[1]));
      case "ATTRIBUTE": return ok(core.attributeHandle(i(f[1]), f[2]));
      case "ATTRNAME": return ok(core.attributeName(i(f[1])));
      case "PUBLISH":
        core.publish(i(f[1]), i(f[2]), HubProtocol.parseInts(f[3]), HubProtocol.parseInts(f[4]));
        return ok();
      case "SUBSCRIBE":
        core.subscribe(i(f[1]), i(f[2]), HubProtocol.parseInts(f[3]), HubProtocol.parseInts(f[4]));
        scenario.publishAll(0.0);
        return ok();
      case "REGISTER": return ok(core.registerObject(i(f[1]), f[2], i(f[3])));
      case "INITIALIZE":
        core.initializeAttributes(i(f[1]), i(f[2]), HubProtocol.parseInts(f[3]),
            HubProtocol.parseInts(f[4]));
        return ok();
      case "OBJECT": return ok(core.objectHandle(f[1], i(f[2])));
      case "OBJECTNAME": return ok(core.objectName(i(f[1])));
      case "OBJECTCLASS": return ok(core.objectClass(i(f[1])));
      case "OBJECTS": return ok(HubProtocol.ints(core.objects(i(f[1]))));
      case "OWNER": return ok(core.owner(i(f[1]), i(f[2])));
      case "DIVEST": return ok(core.divest(i(f[1]), i(f[2]), i(f[3])) ? 1 : 0);
      case "ACQUIRE": return ok(core.acquire(i(f[1]), i(f[2]), i(f[3])) ? 1 : 0);
      case "SEND": {
        final int[] a = HubProtocol.parseInts(f[4]);
        final Object[] v = new Object[a.length];
        for (int k = 0; k < a.length; ++k) v[k] = HubProtocol.parseValue(f[5 + k]);
        core.send(i(f[1]), i(f[2]), a, v, Double.parseDouble(f[3]));
        return ok();
      }
      case "DRAIN": {
        final List<FederationCore.Reflection> r = core.drain(i(f[1]));
        final Object[] out = new Object[4 * r.size()];
        for (int k = 0; k < r.size(); ++k) {
          out[4 * k] = r.get(k).object;
          out[4 * k + 1] = r.get(k).attribute;
          out[4 * k + 2] = r.get(k).time;
          out[4 * k + 3] = HubProtocol.value(r.get(k).values);
        }
        return ok(out);
      }
      case "SYNC": core.synchronizationPointAchieved(i(f[1]), f[2]); return ok();
      case "ADVANCE": {
        final double t = core.requestTimeAdvance(i(f[1]), time(f[2]));
        scenario.advanced(t);
        return ok(t);
      }
      default:
        throw new IllegalArgumentException("Operation '" + f[0] + "' not known to the hub");
    }
  }
}
