/* Macro calls without semicolons run into the declarations after them, so line ends alone separate
   the two. */
libc_hidden_def (x)
int f (int a) { }
weak_alias (a, b)
__libc_lock_define_initialized (static, lock)
static void init (void) { }
int g (int) __THROW;
int h (char *s) { }
static char buf[sizeof (X) + 20];
old (a, b) register a; b; { }
ElfW(Addr) pltenter (ElfW(Sym) *sym) { }
if (!wizard) {
  x();
}
M (x) int k (a) int a; { }
for (;;) { }
