"""The end of every check script: its failures printed, then their count,
and the exit status CTest reads (1 when any failed)."""


def report(failures, shown=None):
    """Prints the failures (the first `shown` of them when given) and their
    count; returns the exit status."""
    for failure in failures[:shown]:
        print(failure)
    print("%d failures" % len(failures))
    return 1 if failures else 0
