/*
 * Euclid's algorithm by recursion, with remainders 147, 21 and 0, prints 21.
 */
#
int gcd ( int a , int b ) {
  int t ;
  if ( b > 0 ) {
    t = a - a / b * b ;
    a = b ;
    b = t ;
    a = gcd ( a , b ) ;
  } ;
  return ( a ) ;
}
void main ( ) {
  int x , int y , int g ;
  x = 1071 ;
  y = 462 ;
  g = gcd ( x , y ) ;
  print ( g ) ;
}
