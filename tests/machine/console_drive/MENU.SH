# dialog's menu; its choice and exit code printed after it (run with sh from the prompt).
c=$(dialog --stdout --menu Pick 12 30 3 a one b two c three)
echo "choice=$c code=$?"
