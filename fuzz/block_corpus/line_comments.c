 // }
  x = '}'; // don't {
  #if 0
  {
  #else
  #endif
  // \
  }
 #define A {
}
