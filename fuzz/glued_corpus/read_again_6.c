int __attribute__((x)) M_DECL_FUNC (cabs) (double z) { }
register int f(a, b) { }
