#!/usr/bin/env bash
# One task of a Slurm job array of load cases. The tasks of a submission share one queue of its
# cases (claim.py): each task, while a case is left, claims the next one and runs it as run_case.py
# runs it (and as a worker of examples/load-cases/run runs it), each case in its own folder with its
# own status file. slurm-submit hands over the set's folder, the build and this folder,
# and sets the arrays' ranges and the task's time limit.
#SBATCH --job-name=vork-case
#SBATCH --cpus-per-task=1
#SBATCH --mem=256M
#SBATCH --output=slurm-%A_%a.out
set -uo pipefail
: "${VORK_SET:?}" "${VORK_BUILD:?}" "${VORK_LOAD_CASES:?}" "${SLURM_ARRAY_JOB_ID:?}" \
  "${SLURM_ARRAY_TASK_ID:?}"
tasks="$VORK_SET/tasks"
task="${SLURM_ARRAY_JOB_ID}_${SLURM_ARRAY_TASK_ID}"
# The scheduler may start a task while slurm-submit is still submitting: the set in the folder is
# this submission's once its job list names this job (slurm-submit cancels the jobs instead when
# the scheduler refuses one of them). Until then the task touches nothing.
# (A scheduler slow to answer the submission's last sbatch is given ten minutes.)
for _ in $(seq 6000); do
  grep -qx "$SLURM_ARRAY_JOB_ID" "$VORK_SET/slurm-jobs" 2> /dev/null && break
  sleep 0.1
done
if ! grep -qx "$SLURM_ARRAY_JOB_ID" "$VORK_SET/slurm-jobs" 2> /dev/null; then
  echo "slurm-array.sh: $VORK_SET/slurm-jobs does not name job $SLURM_ARRAY_JOB_ID after ten minutes"
  exit 1
fi
python3 "$VORK_LOAD_CASES/claim.py" "$tasks" "$task" --cases "$VORK_SET" "$VORK_BUILD"
status=$?
touch "$tasks/done/$task"
# Once every case of the queue has ended, the task that sees it collects the table at once and,
# once it is written, cancels the collecting job (the last of the set's jobs), which the scheduler
# would start only a pass later, and the set's tasks that have not started (they would find no
# case left). Where a case did not end (its task was killed) or the table is not written, the
# collecting job collects it when every task has ended.
queued=$(wc -l < "$tasks/queue.txt")
ended=$(find "$tasks/claims" -mindepth 2 -maxdepth 2 -name ended | wc -l)
if [ "$ended" -ge "$queued" ]; then
  sh "$tasks/collect.sh"
  case $? in
    0 | 1)
      scancel "$(tail -n 1 "$VORK_SET/slurm-jobs")" 2> /dev/null || true
      # shellcheck disable=SC2046 # the arrays' job ids, one a word
      scancel --state=PENDING $(head -n -1 "$VORK_SET/slurm-jobs") 2> /dev/null || true
      ;;
  esac
fi
exit $status
