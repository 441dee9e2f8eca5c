# Reads the allocation counts, the callgrind dumps of count_driver and the
# aarch64 counts, and prints the counts table with each figure's target.
#
# Input: first the output of allocation_count, "<path> <allocations> <bytes>";
# then one callgrind dump per batch of calls, labelled "<path> <calls>".
# Instructions are counted per object: the library's own, and those of calls
# the library makes straight into the C runtime, which is every object but the
# library, the stand-ins, the driver and the direct caller. The file named by
# the variable aarch64 holds the library's own instructions on aarch64 per
# batch, "<path> <calls> <instructions>", as qemu_batches.awk prints them.

function object(path) {
    sub(/.*\//, "", path)
    return path
}

function ours(name) {
    return name == library || name == direct || name == service ||
           name == "libnivlo.so" || name == "count_driver"
}

BEGIN {
    library = "liblight_ffi.z.so"
    direct = "libdirect_service_calls.so"
    service = "liblight_service.so"
    trigger = "desc: Trigger: Client Request: "
    missed = 0
    while ((getline line < aarch64) > 0) {
        split(line, part, " ")
        arm[part[1], part[2]] = part[3]
        arm_batches[part[1], part[2]] = 1
    }
}

FNR == NR {
    order[++paths] = $1
    allocations[$1] = $2
    bytes[$1] = $3
    next
}

FNR == 1 {
    label = ""
    calls = 0
    caller = ""
}

index($0, trigger) == 1 {
    label = substr($0, length(trigger) + 1)
    split(label, part, " ")
    path = part[1]
    batch = part[2]
    batches[path, batch] = 1
    next
}

/^ob=/ { caller = object(substr($0, 4)); next }
/^fn=/ { callee = ""; next }
/^cob=/ { callee = object(substr($0, 5)); next }
/^calls=/ { calls = 1; next }

/^[0-9]/ && label != "" {
    if (calls) {
        into = callee == "" ? caller : callee
        if (!ours(into)) {
            runtime[path, batch, caller] += $2
        }
        calls = 0
        callee = ""
    } else {
        own[path, batch, caller] += $2
    }
}

# Per call: the difference between the two batches, over their difference in calls.
function per_call(table, path, name) {
    return (table[path, larger, name] - table[path, smaller, name]) / (larger - smaller)
}

function figure(value) {
    return value == int(value) ? sprintf("%d", value) : sprintf("%.1f", value)
}

function judge(ok) {
    if (!ok) {
        missed = 1
    }
    return ok ? "yes" : "MISSED"
}

function allocation_target(path,    count) {
    if (path ~ /^turn_on_multi_lights\/[0-9]+$/) {
        count = substr(path, index(path, "/") + 1)
        return count == 0 ? 0 : 4 * count
    }
    if (path ~ /^get_light_info\/[0-9]+$/) {
        count = substr(path, index(path, "/") + 1)
        return count == 0 ? 0 : 28 * count
    }
    return 0
}

END {
    for (key in batches) {
        split(key, part, SUBSEP)
        b = part[2] + 0
        if (smaller == "" || b < smaller) smaller = b
        if (larger == "" || b > larger) larger = b
    }

    printf "%-42s %8s %8s %8s %8s %6s %7s  %-55s %s\n", "path", "x86_64", "aarch64", "runtime",
           "service", "allocs", "bytes", "target", "met"
    for (i = 1; i <= paths; ++i) {
        path = order[i]
        if (!((path, smaller) in batches) || !((path, larger) in batches)) {
            printf "%s: no callgrind dump\n", path > "/dev/stderr"
            missed = 1
            continue
        }
        own_count = per_call(own, path, library)
        if (!((path, smaller) in arm_batches) || !((path, larger) in arm_batches)) {
            printf "%s: no aarch64 count\n", path > "/dev/stderr"
            missed = 1
            continue
        }
        arm_count = (arm[path, larger] - arm[path, smaller]) / (larger - smaller)
        runtime_count = per_call(runtime, path, library)
        wanted_bytes = allocation_target(path)
        wanted_allocations = wanted_bytes > 0 ? 1 : 0
        allocations_ok = allocations[path] == wanted_allocations && bytes[path] == wanted_bytes
        if (wanted_allocations) {
            target = sprintf("one allocation of %d bytes", wanted_bytes)
        } else {
            target = "no allocation"
        }
        ok = allocations_ok
        if (path ~ /^turn_o(n|ff)_light$/) {
            target = "x86_64 <= 7, aarch64 <= 8, " target
            ok = ok && own_count <= 7 && arm_count <= 8
        } else if (path ~ /failure|refused/) {
            target = "x86_64 library + runtime <= 200, " target
            ok = ok && own_count + runtime_count <= 200
        }
        service_count = per_call(own, path, service) + per_call(runtime, path, service)
        printf "%-42s %8s %8s %8s %8s %6s %7s  %-55s %s\n", path, figure(own_count),
               figure(arm_count), figure(runtime_count), figure(service_count), allocations[path],
               bytes[path], target, judge(ok)
    }

    printf "\nget_light_info's records: library + runtime, less a caller's get_info_and_release;\n"
    printf "per light, what each light beyond the first adds\n"
    printf "%-8s %16s %22s %10s %10s  %-16s %s\n", "lights", "get_light_info",
           "get_info_and_release", "added", "per light", "target", "met"
    for (i = 1; i <= paths; ++i) {
        path = order[i]
        if (path !~ /^get_light_info\/[0-9]+$/) {
            continue
        }
        lights = substr(path, index(path, "/") + 1) + 0
        with_library = per_call(own, path, library) + per_call(runtime, path, library)
        reference = "get_info_and_release/" lights
        without = per_call(own, reference, direct) + per_call(runtime, reference, direct)
        added[lights] = with_library - without
        if (lights <= 1) {
            printf "%-8s %16s %22s %10s %10s  %-16s %s\n", lights, figure(with_library),
                   figure(without), figure(added[lights]), "-", "-", "-"
            continue
        }
        each = (added[lights] - added[1]) / (lights - 1)
        printf "%-8s %16s %22s %10s %10.1f  %-16s %s\n", lights, figure(with_library),
               figure(without), figure(added[lights]), each, "<= 24", judge(each <= 24)
    }
    exit missed
}
