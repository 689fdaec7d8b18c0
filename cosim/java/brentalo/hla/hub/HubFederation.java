package brentalo.hla.hub;

import brentalo.hla.core.FederationCore;
import brentalo.tools.communication.SimpleTCPClient;
import java.io.BufferedInputStream;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.net.InetSocketAddress;
import java.net.Socket;
import java.net.SocketTimeoutException;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

// A federate's side of a federation hub in another process: every operation of the federation
// core is one request to the hub over TCP and waits for its answer; the connection is made at
// the first request (the join), so that its failure reaches the ambassador with its own text. A hub that cannot be
// reached, closes the connection or answers what the protocol does not allow makes the
// operation throw, with a message that says which; the ambassador reports it as a failure.
// The whole answer must come within the time-out (property vork.hub.timeout in milliseconds,
// 60000 when not set), and the wait goes in slices of 100 ms between which a stop signal of the
// program is looked at: a stop ends the wait at once; the resignation waits at most 0.5 s.
// After a request whose answer did not come the connection is out of step: it is closed, every
// later request fails at once, and the resignation does not wait for the hub again.
public final class HubFederation implements FederationCore {
  private static final int CONNECT_TIMEOUT_MS = 5000;
  private static final int SLICE_MS = 100;
  // The resignation is the last word of a run, also of one that a stop signal ends (the stop path
  // resigns, and a second signal is no longer heard then): a hub that does not answer it soon is
  // left without it.
  private static final int RESIGN_TIMEOUT_MS = 500;

  private static int answerTimeout() { return Integer.getInteger("vork.hub.timeout", 60000); }

  private final String host;
  private final int port;
  private final String federation;
  private Socket socket;  // connected at the first request, the join
  private InputStream in;
  private Writer out;
  private String broken;  // why the connection is out of step; null while it is usable
  private final ByteArrayOutputStream line = new ByteArrayOutputStream();

  public HubFederation(String host, int port, String federation) {
    this.host = host.trim();
    this.port = port;
    this.federation = federation;
  }

  private String where() { return "Federation hub '" + host + "' port " + port; }

  private void connect() throws IOException {
    final Socket s = new Socket();
    try {
      s.connect(new InetSocketAddress(host, port), CONNECT_TIMEOUT_MS);
      s.setSoTimeout(SLICE_MS);
      s.setTcpNoDelay(true);
    } catch (IOException e) {
      s.close();
      throw new IOException(where() + " cannot be reached: " + e.getMessage(), e);
    }
    socket = s;
    in = new BufferedInputStream(s.getInputStream());
    out = new OutputStreamWriter(s.getOutputStream(), StandardCharsets.UTF_8);
  }

  // One request; the answer's result fields (after "OK").
  private String[] call(Object... request) throws IOException {
    if (broken != null) throw new IOException(where() + " is not usable: " + broken);
    if (socket == null) connect();
    try {
      out.write(HubProtocol.line(request));
      out.write('\n');
      out.flush();
    } catch (IOException e) {
      throw new IOException(where() + " left: " + e.getMessage(), e);
    }
    final String op = String.valueOf(request[0]);
    final String answer = answer(op, op.equals("RESIGN") ? RESIGN_TIMEOUT_MS : answerTimeout());
    if (answer == null)
      throw new IOException(where() + " closed the connection");
    final String[] f = HubProtocol.fields(answer);
    if (f[0].equals("ERR")) throw new IllegalStateException(f.length > 1 ? f[1] : "Refused by the hub");
    if (!f[0].equals("OK"))
      throw new IOException("Malformed answer from the federation hub: '" + shortened(answer) + "'");
    final String[] r = new String[f.length - 1];
    System.arraycopy(f, 1, r, 0, r.length);
    return r;
  }

  // The answer line to the request `op`, null when the hub closed the connection first. The
  // bytes read so far stay in `line` across the slices, so that a slice that ends inside a line
  // loses nothing.
  private String answer(String op, long limit) throws IOException {
    final long deadline = System.nanoTime() + limit * 1000000L;
    line.reset();
    for (;;) {
      // Looked at where the next read may wait, and every 4 KiB of a long answer (a hub that
      // sends without end is as late as a silent one).
      if ((line.size() & 4095) == 0 || in.available() == 0) {
        if (SimpleTCPClient.stopSignalWaits())
          throw outOfStep("the wait for the answer to " + op + " ended by a stop signal");
        if (System.nanoTime() - deadline >= 0)
          throw outOfStep("no answer to " + op + " within " + limit + " ms");
      }
      final int c;
      try {
        c = in.read();
      } catch (SocketTimeoutException e) {
        continue;  // the stop and the deadline are looked at again
      }
      if (c < 0) return null;
      if (c == '\n') break;
      line.write(c);
    }
    final String text = line.toString(StandardCharsets.UTF_8);
    return text.endsWith("\r") ? text.substring(0, text.length() - 1) : text;
  }

  // The connection closed after a request whose answer did not come.
  private IOException outOfStep(String why) {
    broken = why;
    try {
      socket.close();
    } catch (IOException ignored) {
      // closing is all that is left to do
    }
    return new IOException(where() + ": " + why);
  }

  private static String shortened(String s) { return s.length() > 60 ? s.substring(0, 60) + "..." : s; }

  private int integer(String[] r) throws IOException {
    try {
      return Integer.parseInt(r[0]);
    } catch (RuntimeException e) {
      throw new IOException("Malformed answer from the federation hub: a number was expected");
    }
  }

  @Override public int join(String federate, double lookahead) throws Exception {
    return integer(call("JOIN", federation, federate, lookahead));
  }
  @Override public void resign(int federate) throws Exception {
    // A connection out of step has no hub to resign from: the run has said why already.
    if (broken != null) return;
    try {
      call("RESIGN", federate);
    } finally {
      if (socket != null) socket.close();
      socket = null;
    }
  }
  @Override public int classHandle(String name) throws Exception { return integer(call("CLASS", name)); }
  @Override public int attributeHandle(int c, String name) throws Exception {
    return integer(call("ATTRIBUTE", c, name));
  }
  @Override public String attributeName(int a) throws Exception { return call("ATTRNAME", a)[0]; }
  @Override public void publish(int f, int c, int[] a, int[] t) throws Exception {
    call("PUBLISH", f, c, HubProtocol.ints(a), HubProtocol.ints(t));
  }
  @Override public void subscribe(int f, int c, int[] a, int[] t) throws Exception {
    call("SUBSCRIBE", f, c, HubProtocol.ints(a), HubProtocol.ints(t));
  }
  @Override public int registerObject(int f, String name, int c) throws Exception {
    return integer(call("REGISTER", f, name, c));
  }
  @Override public void initializeAttributes(int f, int o, int[] a, int[] sizes) throws Exception {
    call("INITIALIZE", f, o, HubProtocol.ints(a), HubProtocol.ints(sizes));
  }
  @Override public int objectHandle(String name, int c) throws Exception {
    return integer(call("OBJECT", name, c));
  }
  @Override public String objectName(int o) throws Exception { return call("OBJECTNAME", o)[0]; }
  @Override public int objectClass(int o) throws Exception { return integer(call("OBJECTCLASS", o)); }
  @Override public int[] objects(int c) throws Exception {
    return HubProtocol.parseInts(call("OBJECTS", c)[0]);
  }
  @Override public int owner(int o, int a) throws Exception { return integer(call("OWNER", o, a)); }
  @Override public boolean divest(int f, int o, int a) throws Exception {
    return integer(call("DIVEST", f, o, a)) == 1;
  }
  @Override public boolean acquire(int f, int o, int a) throws Exception {
    return integer(call("ACQUIRE", f, o, a)) == 1;
  }
  @Override public void send(int f, int o, int[] a, Object[] values, double time) throws Exception {
    Object[] request = new Object[5 + a.length];
    request[0] = "SEND";
    request[1] = f;
    request[2] = o;
    request[3] = time;
    request[4] = HubProtocol.ints(a);
    for (int i = 0; i < a.length; ++i) request[5 + i] = HubProtocol.value(values[i]);
    call(request);
  }
  @Override public List<Reflection> drain(int f) throws Exception {
    final String[] r = call("DRAIN", f);
    final List<Reflection> out = new ArrayList<>();
    try {
      if (r.length % 4 != 0) throw new IllegalArgumentException("fields");
      for (int i = 0; i < r.length; i += 4)
        out.add(new Reflection(Integer.parseInt(r[i]), Integer.parseInt(r[i + 1]),
            HubProtocol.parseValue(r[i + 3]), Double.parseDouble(r[i + 2])));
    } catch (RuntimeException e) {
      throw new IOException("Malformed answer from the federation hub: values expected");
    }
    return out;
  }
  @Override public void synchronizationPointAchieved(int f, String label) throws Exception {
    call("SYNC", f, label);
  }
  @Override public double requestTimeAdvance(int f, double time) throws Exception {
    try {
      return Double.parseDouble(call("ADVANCE", f, time)[0]);
    } catch (NumberFormatException e) {
      throw new IOException("Malformed answer from the federation hub: a time was expected");
    }
  }
}
