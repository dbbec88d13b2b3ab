# SPDX-License-Identifier: MIT
# The sweep recipes of doc/experiments.md run as they stand there: the sweep in one
# go, the same sweep in eight parts under GNU parallel, and as a Slurm job array on a
# one-node cluster this script starts (munged, slurmctld, slurmd, configured in the
# scratch directory and stopped on every exit), its parts joined by the document's
# join. Both joined files must be the one-go file byte for byte; with one part made
# to fail halfway, both recipes must say so and leave no joined file. The recipes are
# read from the document, so the document and this test cannot drift apart.
# Needs: apt-get install slurmctld slurmd slurm-client munge parallel (and root, to
# start the daemons); skips without them.
source "$(dirname "$0")/lib.sh"
e2e_init_without_tmux "$@"
t=$E2E_TMP
doc=$E2E_SRC/doc/experiments.md
export PATH=$PATH:/usr/sbin:/sbin

[ "$(id -u)" = 0 ] || e2e_skip "starting slurmd and munged needs root"
for tool in munged mungekey slurmctld slurmd sbatch scontrol parallel; do
  command -v "$tool" >/dev/null ||
    e2e_skip "no $tool (apt-get install slurmctld slurmd slurm-client munge parallel)"
done

# The code block after the line "<!-- recipe: NAME -->" of the document.
recipe() {
  local text
  text=$(awk -v mark="<!-- recipe: $1 -->" '
    $0 == mark { found = 1; next }
    found == 1 && /^```/ { found = 2; next }
    found == 2 && /^```/ { exit }
    found == 2 { print }' "$doc")
  [ -n "$text" ] || e2e_fail "no recipe \"$1\" in $doc"
  printf '%s\n' "$text"
}
recipe "sweep in one go" >"$t/whole.sh"
recipe "parallel sweep" >"$t/parallel.sh"
recipe "slurm job" >"$t/sweep.sh"
recipe "slurm join" >"$t/join.sh"

# The program as the recipes call it; a second one whose part 3 of 8 writes a few
# rows and then fails, as a task that is killed halfway does.
mkdir -p "$t/bin" "$t/faulty"
ln -s "$E2E_BIN" "$t/bin/grumbolt"
cat >"$t/faulty/grumbolt" <<EOF
#!/bin/bash
for arg; do
  if [ "\$arg" = 3/8 ]; then
    "$E2E_BIN" "\$@" | head -n 5
    echo "grumbolt: part 3 made to fail" >&2
    exit 1
  fi
done
exec "$E2E_BIN" "\$@"
EOF
chmod +x "$t/faulty/grumbolt"
export HOME=$t/home
mkdir -p "$HOME/.parallel" && touch "$HOME/.parallel/will-cite"

# In DIR with the program from BIN: the recipe SCRIPT run by bash; its status.
run_in() {
  local dir=$1 bin=$2 script=$3
  mkdir -p "$dir"
  (cd "$dir" && PATH=$bin:$PATH bash "$script" >"$dir/out" 2>"$dir/err")
}

run_in "$t/whole" "$t/bin" "$t/whole.sh" || e2e_fail "the sweep in one go failed: $(cat "$t/whole/err")"
whole=$t/whole/sweep.csv
# The last row is the last run's, as the seed lines name it ("Läufe 1 bis N: ..."),
# so the file is the whole sweep.
runs=$(sed -n 's/^Läufe 1 bis \([0-9]*\):.*/\1/p' "$t/whole/err")
[ -n "$runs" ] && [ "$runs" -gt 8 ] || e2e_fail "the sweep in one go names no runs: $(cat "$t/whole/err")"
e2e_expect_eq "the last run of the sweep" "$runs" "$(tail -n 1 "$whole" | cut -d, -f1)"
e2e_expect_eq "the header lines" 1 "$(grep -c '^run,' "$whole")"

# GNU parallel.
run_in "$t/parallel" "$t/bin" "$t/parallel.sh" ||
  e2e_fail "the parallel recipe failed: $(cat "$t/parallel/err")"
cmp "$whole" "$t/parallel/sweep.csv" || e2e_fail "the parallel parts differ from the sweep in one go"
status=0
run_in "$t/parallel-fault" "$t/faulty" "$t/parallel.sh" || status=$?
[ "$status" != 0 ] || e2e_fail "the parallel recipe ended well with a failed part"
grep -q "the sweep failed" "$t/parallel-fault/err" ||
  e2e_fail "the parallel recipe did not say that the sweep failed: $(cat "$t/parallel-fault/err")"
[ ! -e "$t/parallel-fault/sweep.csv" ] || e2e_fail "the failed parallel sweep left sweep.csv"

# A one-node cluster: its own munge key and socket, its own ports, state and logs.
c=$t/cluster
mkdir -p "$c/state" "$c/spool"
chmod 700 "$c"
mungekey --create --keyfile="$c/munge.key" >/dev/null 2>&1 ||
  dd if=/dev/urandom of="$c/munge.key" bs=1024 count=1 status=none
chmod 400 "$c/munge.key"
free_port() {
  local port
  while :; do
    port=$((20000 + RANDOM % 30000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return; }
  done
}
controller_port=$(free_port)
node_port=$(free_port)
while [ "$node_port" = "$controller_port" ]; do node_port=$(free_port); done
host=$(hostname -s)
cat >"$c/slurm.conf" <<EOF
ClusterName=grumbolt-e2e
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$controller_port
SlurmdPort=$node_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$c/munge.socket
StateSaveLocation=$c/state
SlurmdSpoolDir=$c/spool
SlurmctldPidFile=$c/slurmctld.pid
SlurmdPidFile=$c/slurmd.pid
SlurmctldLogFile=$c/slurmctld.log
SlurmdLogFile=$c/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
MailProg=/bin/true
ReturnToService=2
SlurmdParameters=config_overrides
MinJobAge=300
NodeName=grumbolt-e2e NodeAddr=127.0.0.1 CPUs=32 State=UNKNOWN
PartitionName=e2e Nodes=grumbolt-e2e Default=YES MaxTime=INFINITE State=UP OverSubscribe=YES
EOF
export SLURM_CONF=$c/slurm.conf

daemons=()
e2e_on_exit() {
  local pid
  # A task still running (a test that failed on its way) ends with its job first.
  if ((${#daemons[@]} > 1)); then
    scancel --full --quiet --partition=e2e 2>/dev/null
    for _ in $(seq 100); do [ -z "$(squeue -h 2>/dev/null)" ] && break; sleep 0.1; done
    # Each task's step daemon outlives its job a moment; its socket in the spool
    # folder goes when it ends.
    for _ in $(seq 100); do compgen -G "$c/spool/grumbolt-e2e_*" >/dev/null || break; sleep 0.1; done
  fi
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${daemons[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  # A step daemon still at work after the node's daemon has gone is known by the
  # cluster's files it holds open (one that has ended holds none).
  for _ in $(seq 50); do [ -z "$(cluster_processes)" ] && break; sleep 0.1; done
  for pid in $(cluster_processes); do kill -KILL "$pid" 2>/dev/null; done
}
# The processes with a file of the cluster's folder open.
cluster_processes() {
  [ -n "$c" ] || return 0
  find /proc/[0-9]*/fd -lname "$c/*" 2>/dev/null | cut -d/ -f3 | sort -u
}
# A daemon in the foreground, its messages in the cluster's folder.
start_daemon() {
  "$@" >"$c/$1.out" 2>&1 &
  daemons+=($!)
}
start_daemon munged -F --key-file="$c/munge.key" --socket="$c/munge.socket" \
  --pid-file="$c/munged.pid" --log-file="$c/munged.log" --seed-file="$c/munged.seed" --force
e2e_wait_until "[ -S '$c/munge.socket' ]" 10
start_daemon slurmctld -D -f "$c/slurm.conf"
start_daemon slurmd -D -f "$c/slurm.conf" -N grumbolt-e2e
e2e_wait_until "sinfo -h -o %t 2>/dev/null | grep -qx idle" 30

cluster_log() {
  local log
  for log in "$c"/*.log "$c"/*.out "$1"/*.log; do [ -f "$log" ] && { echo "== $log"; tail -n 20 "$log"; }; done
}
# The job array submitted as the document shows it, waited for, then joined.
run_slurm() {
  local dir=$1 bin=$2
  mkdir -p "$dir"
  cp "$t/sweep.sh" "$dir/sweep.sh"
  (cd "$dir" && PATH=$bin:$PATH sbatch --wait sweep.sh >"$dir/sbatch.out" 2>&1)
}
run_slurm "$t/slurm" "$t/bin" || e2e_fail "the job array failed: $(cat "$t/slurm/sbatch.out"; cluster_log "$t/slurm")"
run_in "$t/slurm" "$t/bin" "$t/join.sh" || e2e_fail "the join failed: $(cat "$t/slurm/err")"
cmp "$whole" "$t/slurm/sweep.csv" || e2e_fail "the job array's parts differ from the sweep in one go"

status=0
run_slurm "$t/slurm-fault" "$t/faulty" || status=$?
[ "$status" != 0 ] || e2e_fail "sbatch --wait ended well with a failed task"
grep -q "part 3 made to fail" "$t/slurm-fault/sweep-3.log" ||
  e2e_fail "the failed task's message is not in its log"
status=0
run_in "$t/slurm-fault" "$t/bin" "$t/join.sh" || status=$?
[ "$status" != 0 ] || e2e_fail "the join ended well with a failed part"
# The message names the failed part, as "part 3" or by its file.
grep -qE 'part 3|sweep-3\.csv' "$t/slurm-fault/err" ||
  e2e_fail "the join's message names no failed part: $(cat "$t/slurm-fault/err")"
[ ! -e "$t/slurm-fault/sweep.csv" ] || e2e_fail "the failed job array's join left sweep.csv"
e2e_pass
