#
int sum(int x, int y)
{
int s;
s = x + y * 2;
return (s);
}
void main()
{
int n, int m;
scan n;
m = sum(n, n);
if (m > n)
{
m = m - n;
};
n = n / 3;
print (m);
}
