int f(int a)
{
#if HAVE_X
    while (x(a)) {
#elif Y
    if (y) {
# if Z
#  error can't
# endif /* #endif */
#else
    for (;;) {
#endif
    }
}
#ifdef __STDC__
double scale(double x, int n)
#el\
se
double scale(x, n) double x; int n;
# /* c */ endif
{ return x; }
int (*fp)(int); int (*rows)[10];
