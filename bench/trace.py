# The digit trace of root_digits written with Python's integers, for
# bench/program.sh: reads the number of places and prints the same "NO = "
# and "i= ..., n= ..." lines (not the prompt or the products after them).
# Run as `python3 -S bench/trace.py`.
import sys


def main():
    if hasattr(sys, "set_int_max_str_digits"):
        sys.set_int_max_str_digits(0)  # print numbers of any length
    places = int(sys.stdin.readline())
    write = sys.stdout.write
    NO = 2
    write("NO = %d\n" % NO)
    testM = 0
    i = 0
    while places >= 0:
        for j in range(11):
            trial = testM + j
            trial_square = trial * trial
            write("i= %d, n= %d\n" % (i, j))
            write("NO = %d\n" % NO)
            if trial_square > NO:
                testM = (j - 1 if i == 0 else testM + j - 1) * 10
                NO *= 100
                break
        if i == places:
            break
        i += 1


main()
