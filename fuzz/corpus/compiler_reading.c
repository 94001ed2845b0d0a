// don't read me
int first(int a) { return second(a); } // it's here
  #define TWICE(x) ((x) * 2) // also a comment \
  continued
	#ifdef X
int second(int a) { // }
  return a;
}
	#endif
#if 0
int never(no_such_type t) { '
#elif 1
int third(void) { }
#else
{
#endif
#if 1
int fourth(int c) { }
#else
int fourth(int c) {
#endif
/* // */ int after(int a) { } // \
int lost(void) { }
