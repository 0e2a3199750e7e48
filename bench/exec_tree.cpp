/*
 * Calls itself twice per level, so scanning n >= 0 makes 2^(n+1) - 1 calls: 7 for n = 2.
 */
#
int f(int n, int s) {
    int a;
    if (n > 0) {
        n = n - 1;
        s = s + n * 3 - s / 7;
        a = f(n, s);
        s = f(n, a);
        n = n + 1;
    };
    return (s + 1);
}
void main() {
    int n, int s;
    scan n;
    s = f(n, s);
    print(s);
}
