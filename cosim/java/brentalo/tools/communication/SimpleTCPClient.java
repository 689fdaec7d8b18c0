package brentalo.tools.communication;

import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;

// The byte channel to an external DP controller: one message out and one reply back per call.
// A message is sent as a 4-byte big-endian length followed by its bytes; the reply arrives the
// same way. The whole reply must come within the time-out (property vork.tcp.timeout in
// milliseconds, 10000 when not set); a peer that closes the link, stays silent, trickles, sends
// two replies, sends bytes before it was asked or announces a reply longer than the array raises
// an IOException with a message saying which and what it received. The waits for the connection
// and for a reply give way to a stop signal of the program within a slice of 100 ms: they raise
// StopPending, and the program's stop path ends the run.
public class SimpleTCPClient {
  private final Socket socket;
  private final DataInputStream in;
  private final OutputStream out;

  public SimpleTCPClient(String host, int port) throws IOException {
    socket = new Socket();
    connect(new InetSocketAddress(host, port));
    socket.setSoTimeout(timeout());
    socket.setTcpNoDelay(true);
    in = new DataInputStream(new BufferedInputStream(socket.getInputStream()));
    out = socket.getOutputStream();
  }

  private static int timeout() { return Integer.getInteger("vork.tcp.timeout", 10000); }

  // The longest single socket wait: a stop signal is looked at between two of them.
  private static final int kSlice = 100;

  // True while a stop signal of the program waits for its safe point; registered by the
  // program that loads the class. A VM without it (no program around) has no stop to wait for.
  private static native boolean stopPending();

  // Also for the other waits of the bridge on a peer (the federation hub client).
  public static boolean stopSignalWaits() { return stopWaits(); }

  private static boolean stopWaits() {
    try {
      return stopPending();
    } catch (UnsatisfiedLinkError e) {
      return false;
    }
  }

  // A wait ended for a stop signal of the program, not for the controller.
  public static class StopPending extends IOException {
    public StopPending() { this("reply"); }
    public StopPending(String what) {
      super("DP controller link: wait for the " + what + " ended by a stop signal");
    }
  }

  // A connect cannot be waited for in slices, so it runs on a thread of its own within the
  // time-out while this one looks at a stop signal every slice; a stop closes the socket, which
  // ends the connect at once. A controller that does not accept fails after the time-out.
  private void connect(InetSocketAddress to) throws IOException {
    final IOException[] failed = new IOException[1];
    final Thread connecting = new Thread(() -> {
      try {
        socket.connect(to, timeout());
      } catch (IOException e) {
        failed[0] = e;
      }
    }, "DP controller connect");
    connecting.setDaemon(true);
    connecting.start();
    try {
      while (connecting.isAlive()) {
        if (stopWaits()) {
          socket.close();
          connecting.join();
          throw new StopPending("connection");
        }
        connecting.join(kSlice);
      }
    } catch (InterruptedException e) {
      socket.close();
      throw new IOException("DP controller link: wait for the connection interrupted");
    }
    if (failed[0] != null) throw failed[0];
  }

  // The frame is written in one piece, so that it leaves in one segment.
  private byte[] frame = new byte[0];

  public void sendMessage(byte[] message) throws IOException {
    unasked();
    if (frame.length != message.length + 4) frame = new byte[message.length + 4];
    frame[0] = (byte) (message.length >>> 24);
    frame[1] = (byte) (message.length >>> 16);
    frame[2] = (byte) (message.length >>> 8);
    frame[3] = (byte) message.length;
    System.arraycopy(message, 0, frame, 4, message.length);
    out.write(frame);
    out.flush();
  }

  // Bytes that wait before a request are a reply nobody asked for: a controller that answers
  // twice, the second copy after the first was taken, or one that answers late. Taken as the
  // reply to the request about to go out, every later step would apply the reply to an older
  // request; the run ends here with what arrived.
  private void unasked() throws IOException {
    final int n = in.available();
    if (n <= 0) return;
    final byte[] got = new byte[Math.min(n, 4 + 200)];
    final int k = Math.max(in.read(got, 0, got.length), 0);  // waiting bytes: no wait
    final int from = k >= 4 ? 4 : 0;  // the frame's length word is no text
    throw new IOException("DP controller sent " + n + " bytes nobody asked for, before the request;"
        + " received: " + received(java.util.Arrays.copyOfRange(got, from, k), k - from));
  }

  // Fills the array from its start with the reply; the rest of the array is blanked. The time-out
  // bounds the whole reply, not each read: a controller that trickles its bytes is as late as one
  // that stays silent. A reply must be alone in the pipe: a second one already waiting would be
  // taken as the next step's, one step late, so it is refused. The message of every refusal says
  // what was received.
  public void getMessage(byte[] reply, int unused) throws IOException {
    final long limit = timeout();
    final long deadline = System.nanoTime() + limit * 1000000L;
    final byte[] head = new byte[4];
    read(head, 4, deadline, limit, head, 0);
    final int n = ((head[0] & 0xff) << 24) | ((head[1] & 0xff) << 16) | ((head[2] & 0xff) << 8)
        | (head[3] & 0xff);
    if (n < 0 || n > reply.length)
      throw new IOException("DP controller reply of " + n + " bytes, room for " + reply.length);
    read(reply, n, deadline, limit, reply, n);
    if (in.available() > 0)
      throw new IOException("DP controller sent more than one reply; the first: "
          + received(reply, n));
    java.util.Arrays.fill(reply, n, reply.length, (byte) ' ');
  }

  // Reads exactly n bytes into `to` before the deadline; `text` and `announced` say what the
  // message of a failure shows (the reply's bytes so far).
  private void read(byte[] to, int n, long deadline, long limit, byte[] text, int announced)
      throws IOException {
    int got = 0;
    while (got < n) {
      final long left = (deadline - System.nanoTime()) / 1000000L;
      if (left <= 0) throw late(limit, text, announced > 0 ? got : 0);
      if (stopWaits()) throw new StopPending();
      socket.setSoTimeout((int) Math.max(1, Math.min(left, kSlice)));
      final int k;
      try {
        k = in.read(to, got, n - got);
      } catch (java.net.SocketTimeoutException e) {
        continue;  // the deadline and the stop are looked at again
      }
      if (k < 0)
        throw new IOException("DP controller closed the connection; received: "
            + received(text, announced > 0 ? got : 0));
      got += k;
    }
  }

  private static IOException late(long limit, byte[] text, int got) {
    return new IOException("DP controller did not reply within " + limit + " ms; received: "
        + received(text, got));
  }

  // The first bytes of a reply as text for a message, "(nothing)" when there are none.
  private static String received(byte[] text, int n) {
    if (n <= 0) return "(nothing)";
    final int shown = Math.min(n, 200);
    return "\"" + new String(text, 0, shown, java.nio.charset.StandardCharsets.ISO_8859_1)
        + (shown < n ? "..." : "") + "\"";
  }
}
