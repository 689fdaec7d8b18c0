package brentalo.hla.hub;

import java.util.ArrayList;
import java.util.List;

// The line protocol between a federate's hub client and the federation hub. A request is one
// line of tab-separated fields, the operation first; the answer is one line, "OK" followed by the
// results or "ERR" followed by a message. Texts escape backslash, tab, line feed and carriage
// return; integer lists are blank-separated; a value is its kind letter (I, F, D, C) followed by
// its elements, blank-separated (characters as their codes, doubles and floats in the form that
// reads back to the same number).
final class HubProtocol {
  private HubProtocol() {}

  static String escape(String s) {
    StringBuilder b = new StringBuilder(s.length());
    for (char c : s.toCharArray()) {
      switch (c) {
        case '\\': b.append("\\\\"); break;
        case '\t': b.append("\\t"); break;
        case '\n': b.append("\\n"); break;
        case '\r': b.append("\\r"); break;
        default: b.append(c);
      }
    }
    return b.toString();
  }

  static String unescape(String s) {
    StringBuilder b = new StringBuilder(s.length());
    for (int i = 0; i < s.length(); ++i) {
      char c = s.charAt(i);
      if (c != '\\' || i + 1 == s.length()) {
        b.append(c);
        continue;
      }
      char n = s.charAt(++i);
      b.append(n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n);
    }
    return b.toString();
  }

  static String line(Object... fields) {
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < fields.length; ++i) {
      if (i > 0) b.append('\t');
      b.append(fields[i] instanceof String ? escape((String) fields[i]) : String.valueOf(fields[i]));
    }
    return b.toString();
  }

  static String[] fields(String line) {
    String[] f = line.split("\t", -1);
    for (int i = 0; i < f.length; ++i) f[i] = unescape(f[i]);
    return f;
  }

  static String ints(int[] v) {
    StringBuilder b = new StringBuilder();
    for (int i = 0; i < v.length; ++i) {
      if (i > 0) b.append(' ');
      b.append(v[i]);
    }
    return b.toString();
  }

  static int[] parseInts(String s) {
    if (s.isEmpty()) return new int[0];
    String[] p = s.split(" ");
    int[] v = new int[p.length];
    for (int i = 0; i < p.length; ++i) v[i] = Integer.parseInt(p[i]);
    return v;
  }

  static String value(Object v) {
    StringBuilder b = new StringBuilder();
    if (v instanceof int[]) {
      b.append('I');
      for (int x : (int[]) v) b.append(' ').append(x);
    } else if (v instanceof float[]) {
      b.append('F');
      for (float x : (float[]) v) b.append(' ').append(Float.toString(x));
    } else if (v instanceof double[]) {
      b.append('D');
      for (double x : (double[]) v) b.append(' ').append(Double.toString(x));
    } else if (v instanceof char[]) {
      b.append('C');
      for (char x : (char[]) v) b.append(' ').append((int) x);
    } else {
      throw new IllegalArgumentException("Attribute values of an unknown kind");
    }
    return b.toString();
  }

  static Object parseValue(String s) {
    if (s.isEmpty()) throw new IllegalArgumentException("Empty attribute value");
    String[] p = s.substring(1).trim().isEmpty() ? new String[0] : s.substring(1).trim().split(" ");
    switch (s.charAt(0)) {
      case 'I': {
        int[] v = new int[p.length];
        for (int i = 0; i < p.length; ++i) v[i] = Integer.parseInt(p[i]);
        return v;
      }
      case 'F': {
        float[] v = new float[p.length];
        for (int i = 0; i < p.length; ++i) v[i] = Float.parseFloat(p[i]);
        return v;
      }
      case 'D': {
        double[] v = new double[p.length];
        for (int i = 0; i < p.length; ++i) v[i] = Double.parseDouble(p[i]);
        return v;
      }
      case 'C': {
        char[] v = new char[p.length];
        for (int i = 0; i < p.length; ++i) v[i] = (char) Integer.parseInt(p[i]);
        return v;
      }
      default:
        throw new IllegalArgumentException("Attribute value of unknown kind '" + s.charAt(0) + "'");
    }
  }

  static List<String> rest(String[] f, int from) {
    List<String> out = new ArrayList<>();
    for (int i = from; i < f.length; ++i) out.add(f[i]);
    return out;
  }
}
