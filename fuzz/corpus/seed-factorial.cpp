/*
 * Recursion carries the product in acc, so n = 10 prints 3628800.
 */
#
int fact ( int n , int acc ) {
  if ( n > 1 ) {
    acc = acc * n ;
    n = n - 1 ;
    acc = fact ( n , acc ) ;
  } ;
  return ( acc ) ;
}
void main ( ) {
  int n , int acc ;
  n = 10 ;
  acc = 1 ;
  acc = fact ( n , acc ) ;
  print ( acc ) ;
}
