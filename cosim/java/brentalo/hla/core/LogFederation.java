package brentalo.hla.core;

import java.io.BufferedWriter;
import java.io.FileWriter;
import java.io.IOException;

// The logging federation: a federation of one federate whose events are written to a plain-text
// log, one line per event, fields separated by single blanks:
//   JOIN <federation> <time step>
//   CLASS <class handle> <class name>                      at the first look-up of a class
//   ATTRIBUTE <class handle> <attribute handle> <name>     at the first look-up of an attribute
//   PUBLISH <class handle> <attribute>:<type code> ...
//   SUBSCRIBE <class handle> <attribute>:<type code> ...
//   REGISTER <object handle> <class handle> <object name>
//   INITIALIZE <object handle> <attribute>:<size> ...
//   UPDATE <object handle> <attribute name> <value> ...    at the send, in the order marked
//   SEND <object handle> [<time>]                          the time when the send gave one
//   SYNC <label>
//   TIME <time>                                            a granted time advance
//   RESIGN
// Integers are written as integers, reals as Java writes them (all digits needed to read the
// same value back), character values as their text up to the first NUL. The log is flushed at
// every send, synchronisation point and at the resignation, and closed at the resignation.
public class LogFederation extends LoopbackFederation {
  private final BufferedWriter out;
  private final java.util.Set<Integer> classesLogged = new java.util.HashSet<>();
  private final java.util.Set<Integer> attributesLogged = new java.util.HashSet<>();
  public final String fileName, federationName;
  public final long startTime;
  public final double timeStep;
  public long sends;

  public LogFederation(String fileName, String federationName, double timeStep)
      throws IOException {
    this.fileName = fileName;
    this.federationName = federationName;
    this.timeStep = timeStep;
    this.startTime = System.currentTimeMillis();
    out = new BufferedWriter(new FileWriter(fileName, false));
    line("JOIN " + federationName + " " + timeStep);
  }

  private void line(String text) throws IOException {
    out.write(text);
    out.write('\n');
  }

  private static String pairs(int[] a, int[] b) {
    final StringBuilder s = new StringBuilder();
    for (int i = 0; i < a.length; ++i) s.append(' ').append(a[i]).append(':').append(b[i]);
    return s.toString();
  }

  static String text(Object v) {
    final StringBuilder s = new StringBuilder();
    if (v instanceof int[]) for (int x : (int[]) v) s.append(' ').append(x);
    else if (v instanceof float[]) for (float x : (float[]) v) s.append(' ').append(x);
    else if (v instanceof double[]) for (double x : (double[]) v) s.append(' ').append(x);
    else if (v instanceof char[]) {
      final char[] c = (char[]) v;
      int n = 0;
      while (n < c.length && c[n] != 0) ++n;
      s.append(' ').append(c, 0, n);
    }
    return s.toString();
  }

  @Override
  public synchronized int classHandle(String name) {
    final int h = super.classHandle(name);
    if (classesLogged.add(h)) write("CLASS " + h + " " + name);
    return h;
  }

  @Override
  public synchronized int attributeHandle(int classHandle, String name) {
    final int h = super.attributeHandle(classHandle, name);
    if (h > 0 && attributesLogged.add(h)) write("ATTRIBUTE " + classHandle + " " + h + " " + name);
    return h;
  }

  private void write(String text) {
    try {
      line(text);
    } catch (IOException e) {
      throw new java.io.UncheckedIOException("Visualisation log " + fileName + ": " + e.getMessage(), e);
    }
  }

  @Override
  public synchronized void publish(int federate, int classHandle, int[] attributes, int[] types) {
    super.publish(federate, classHandle, attributes, types);
    write("PUBLISH " + classHandle + pairs(attributes, types));
  }

  @Override
  public synchronized void subscribe(int federate, int classHandle, int[] attributes,
      int[] types) {
    super.subscribe(federate, classHandle, attributes, types);
    write("SUBSCRIBE " + classHandle + pairs(attributes, types));
  }

  @Override
  public synchronized int registerObject(int federate, String name, int classHandle) {
    final int h = super.registerObject(federate, name, classHandle);
    if (h > 0) write("REGISTER " + h + " " + classHandle + " " + name);
    return h;
  }

  @Override
  public synchronized void initializeAttributes(int federate, int object, int[] attributes,
      int[] sizes) {
    super.initializeAttributes(federate, object, attributes, sizes);
    write("INITIALIZE " + object + pairs(attributes, sizes));
  }

  // The send of the logging ambassador, which knows whether the send carried a time.
  public synchronized void send(int federate, int object, int[] attributes, Object[] values,
      double time, boolean stamped) {
    for (int i = 0; i < attributes.length; ++i)
      write("UPDATE " + object + " " + attributeName(attributes[i]) + text(values[i]));
    write("SEND " + object + (stamped ? " " + time : ""));
    flush();
    ++sends;
  }

  private void flush() {
    try {
      out.flush();
    } catch (IOException e) {
      throw new java.io.UncheckedIOException("Visualisation log " + fileName + ": " + e.getMessage(), e);
    }
  }

  @Override
  public synchronized void send(int federate, int object, int[] attributes, Object[] values,
      double time) {
    send(federate, object, attributes, values, time, true);
  }

  @Override
  public synchronized void synchronizationPointAchieved(int federate, String label) {
    super.synchronizationPointAchieved(federate, label);
    write("SYNC " + label);
    flush();
  }

  @Override
  public synchronized double requestTimeAdvance(int federate, double time) {
    final double t = super.requestTimeAdvance(federate, time);
    write("TIME " + t);
    return t;
  }

  @Override
  public synchronized void resign(int federate) {
    super.resign(federate);
    try {
      line("RESIGN");
      out.close();
    } catch (IOException e) {
      throw new java.io.UncheckedIOException(e);
    }
  }
}
