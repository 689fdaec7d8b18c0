package brentalo.wind.control;

// The wind-turbine controller of the bridge. This build has none: every call says so.
public class ControlHelper {
  public void init(String first, int n, String second) {
    throw new UnsupportedOperationException("No wind-turbine controller in this build");
  }
  public void step(double time, double[] input, double[] output) {
    throw new UnsupportedOperationException("No wind-turbine controller in this build");
  }
  public void finish() {
    throw new UnsupportedOperationException("No wind-turbine controller in this build");
  }
}
