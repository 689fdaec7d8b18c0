package brentalo.wind.control;

// The wind-turbine controller of the bridge: a pass-through controller. It is started with a
// name, a count n of extra channels and a parameter text; each step receives n+19 measured
// values and returns n+3 commands, the first n+3 measured values as they came (commands that
// hold the turbine where it is). The steps are counted; a step before init or after finish
// raises IllegalStateException.
public class ControlHelper {
  private int n = -1;
  private long steps;
  private boolean finished;

  public ControlHelper() {}

  public void init(String first, int n, String second) {
    if (n < 0) throw new IllegalArgumentException("Negative channel count " + n);
    this.n = n;
    steps = 0;
    finished = false;
  }

  public void step(double time, double[] input, double[] output) {
    if (n < 0 || finished) throw new IllegalStateException("Controller not started");
    if (input.length != n + 19 || output.length != n + 3)
      throw new IllegalArgumentException("Controller arrays of " + input.length + " and "
          + output.length + " values, expected " + (n + 19) + " and " + (n + 3));
    System.arraycopy(input, 0, output, 0, n + 3);
    ++steps;
  }

  public long steps() { return steps; }

  public void finish() { finished = true; }
}
