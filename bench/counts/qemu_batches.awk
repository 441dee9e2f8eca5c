# Reads QEMU's log of executed instructions, one instruction per "Trace" line
# (-singlestep, -d exec,nochain) with the system calls among them (-d strace),
# and the lines that qemu_count_driver wrote, from the file named by the
# variable lines. Prints "<path> <calls> <instructions>" for each batch: the
# instructions executed inside the library's executable segment.
#
# Every write to standard output in the log is one of the driver's lines, so
# when the log shows the n-th write done, the n-th line is in the file. The
# file is read afresh each time: a reader that met its end once may take the
# end for good, while the file still grows.

/^Trace / {
    if (counting) {
        # "Trace 0: <host address> [<flags>/<guest address>/...]", addresses
        # in 16 hexadecimal digits, which compare as strings.
        pc = substr($0, index($0, "/") + 1, 16)
        if (pc >= start && pc < end) {
            ++count
        }
    }
    next
}

/^[0-9]+ write\(1,/ {
    ++written
    for (i = 1; i <= written; ++i) {
        if ((getline line < lines) <= 0) {
            print "the log shows more writes than the driver wrote lines" > "/dev/stderr"
            exit 1
        }
    }
    close(lines)
    split(line, word, " ")
    if (word[1] == "text") {
        start = word[2]
        end = word[3]
    } else if (word[1] == "batch") {
        label = word[2] " " word[3]
        count = 0
        counting = 1
    } else if (word[1] == "end") {
        # Every batch runs some of the library's code: none seen means the
        # log's lines were not understood, and a count of 0 must not pass.
        if (count == 0) {
            printf "%s: no instruction of the library in the log\n", label > "/dev/stderr"
            exit 1
        }
        print label, count
        counting = 0
    }
}
