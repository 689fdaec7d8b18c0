package brentalo.hla;

import brentalo.hla.core.FederationCore;
import brentalo.hla.core.LogFederation;
import brentalo.hla.log.LogFileMeta;

// The logging ambassador: instead of joining a federation it writes every event of its federate
// to a log file (LogFederation gives the lines). A log-file name may carry the prefix "file://".
// A second join resigns from the first log and starts the file anew.
public class HLAAmbassador_Dummy extends AmbassadorBase {
  private static final HLAAmbassador_Dummy INSTANCE = new HLAAmbassador_Dummy();
  public static final long LOG_VERSION = 1;

  private LogFederation log;

  public static HLAAmbassador_Dummy getInstance() { return INSTANCE; }

  public HLAAmbassador_Dummy() {}

  public int joinFederation(String logFile, String federation, int flag, double timeStep)
      throws Exception {
    if (joined()) resignFederate();
    final String name = logFile.startsWith("file://") ? logFile.substring(7) : logFile;
    if (name.isEmpty()) return failure(-1, "Log file error", "No log-file name");
    log = new LogFederation(name, federation, timeStep);
    return join(log, federation, timeStep);
  }

  @Override
  protected void sent(FederationCore c, int object, int[] attributes, Object[] values,
      double time, boolean stamped) throws Exception {
    log.send(1, object, attributes, values, time, stamped);
  }

  public LogFileMeta getLogFileMeta() {
    final LogFileMeta m = new LogFileMeta();
    m.version = LOG_VERSION;
    if (log == null) return m;
    m.startTime = log.startTime;
    m.endTime = System.currentTimeMillis();
    m.nstep = log.sends;
    m.dt = Math.round(log.timeStep * 1000.0);  // [ms]
    m.startTimeLogical = 0;
    m.federationName = log.federationName;
    m.sessionName = log.federationName;
    m.logHostName = "localhost";
    m.logUserName = System.getProperty("user.name", "");
    m.logFileName = log.fileName;
    return m;
  }
}
