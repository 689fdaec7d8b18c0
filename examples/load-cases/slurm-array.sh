#!/usr/bin/env bash
# One task of a Slurm job array of load cases: the cases of its line of the task file, one after
# the other, each with the same per-case command as examples/load-cases/run runs under GNU
# parallel, each in its own folder with its own status file. slurm-submit hands over the set's
# folder, the build, this folder, the task file (line k+1 for array index k) and the count of the
# submission's tasks, and sets the array's range and the task's time limit.
#SBATCH --job-name=vork-case
#SBATCH --cpus-per-task=1
#SBATCH --mem=256M
#SBATCH --output=slurm-%A_%a.out
set -uo pipefail
: "${VORK_SET:?}" "${VORK_BUILD:?}" "${VORK_LOAD_CASES:?}" "${VORK_TASKS:?}" "${VORK_TASK_COUNT:?}" \
  "${SLURM_ARRAY_TASK_ID:?}"
cases=$(sed -n "$((SLURM_ARRAY_TASK_ID + 1))p" "$VORK_TASKS")
[ -n "$cases" ] || { echo "no task $SLURM_ARRAY_TASK_ID in $VORK_TASKS" >&2; exit 2; }
status=0
for c in $cases; do
  python3 "$VORK_LOAD_CASES/run_case.py" "$VORK_SET/cases/$c" "$VORK_BUILD" || status=1
done
# The last task of the submission to end collects the table at once and, once it is written,
# cancels the collecting job (the last of the set's jobs), which the scheduler would start only
# a pass later; where the table is not written, or scancel is not at hand, that job collects it.
tasks=$(dirname "$VORK_TASKS")
touch "$tasks/done/$(basename "$VORK_TASKS" .txt)-$SLURM_ARRAY_TASK_ID"
if [ "$(ls "$tasks/done" | wc -l)" -ge "$VORK_TASK_COUNT" ]; then
  sh "$tasks/collect.sh"
  case $? in
    0 | 1) scancel "$(tail -n 1 "$VORK_SET/slurm-jobs")" 2> /dev/null || true ;;
  esac
fi
exit $status
