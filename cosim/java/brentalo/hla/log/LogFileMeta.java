package brentalo.hla.log;

// What the logging ambassador tells of its log file.
public class LogFileMeta {
  public long version, startTime, endTime, nstep, dt, startTimeLogical;
  public String federationName = "", sessionName = "", logHostName = "", logUserName = "",
      logFileName = "";
}
