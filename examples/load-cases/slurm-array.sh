#!/usr/bin/env bash
# One load case per task of a Slurm job array: the same per-case command as examples/load-cases/
# run runs under GNU parallel. slurm-submit hands over the set's folder, the build and this
# folder, and sets the array's range; each task takes the case folder of its index.
#SBATCH --job-name=vork-case
#SBATCH --cpus-per-task=1
#SBATCH --mem=256M
#SBATCH --time=00:30:00
#SBATCH --output=slurm-%A_%a.out
set -euo pipefail
: "${VORK_SET:?}" "${VORK_BUILD:?}" "${VORK_LOAD_CASES:?}" "${SLURM_ARRAY_TASK_ID:?}"
case_dir=$(ls -d "$VORK_SET"/cases/*/ | sed -n "${SLURM_ARRAY_TASK_ID}p")
[ -n "$case_dir" ] || { echo "no case $SLURM_ARRAY_TASK_ID in $VORK_SET/cases" >&2; exit 2; }
exec python3 "$VORK_LOAD_CASES/run_case.py" "$case_dir" "$VORK_BUILD"
