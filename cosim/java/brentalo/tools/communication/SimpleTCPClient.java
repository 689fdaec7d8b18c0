package brentalo.tools.communication;

import java.io.BufferedInputStream;
import java.io.DataInputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.net.InetSocketAddress;
import java.net.Socket;

// The byte channel to an external DP controller: one message out and one reply back per call.
// A message is sent as a 4-byte big-endian length followed by its bytes; the reply arrives the
// same way. A reply must come within the read time-out (property vork.tcp.timeout in
// milliseconds, 10000 when not set); a peer that closes the link, stays silent or announces a
// reply longer than the array raises an IOException with a message saying which.
public class SimpleTCPClient {
  private final Socket socket;
  private final DataInputStream in;
  private final OutputStream out;

  public SimpleTCPClient(String host, int port) throws IOException {
    socket = new Socket();
    socket.connect(new InetSocketAddress(host, port), timeout());
    socket.setSoTimeout(timeout());
    socket.setTcpNoDelay(true);
    in = new DataInputStream(new BufferedInputStream(socket.getInputStream()));
    out = socket.getOutputStream();
  }

  private static int timeout() { return Integer.getInteger("vork.tcp.timeout", 10000); }

  // The frame is written in one piece, so that it leaves in one segment.
  private byte[] frame = new byte[0];

  public void sendMessage(byte[] message) throws IOException {
    if (frame.length != message.length + 4) frame = new byte[message.length + 4];
    frame[0] = (byte) (message.length >>> 24);
    frame[1] = (byte) (message.length >>> 16);
    frame[2] = (byte) (message.length >>> 8);
    frame[3] = (byte) message.length;
    System.arraycopy(message, 0, frame, 4, message.length);
    out.write(frame);
    out.flush();
  }

  // Fills the array from its start with the reply; the rest of the array is blanked.
  public void getMessage(byte[] reply, int unused) throws IOException {
    final int n;
    try {
      n = in.readInt();
      if (n < 0 || n > reply.length)
        throw new IOException("DP controller reply of " + n + " bytes, room for " + reply.length);
      in.readFully(reply, 0, n);
    } catch (java.net.SocketTimeoutException e) {
      throw new IOException("DP controller did not reply within " + timeout() + " ms");
    } catch (java.io.EOFException e) {
      throw new IOException("DP controller closed the connection");
    }
    java.util.Arrays.fill(reply, n, reply.length, (byte) ' ');
  }
}
