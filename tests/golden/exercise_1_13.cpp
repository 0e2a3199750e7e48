/*
 * Prints 0 for any input but 8, which makes b 16 and prints 8 / 5 = 1.
 */
#
int blend ( int q , int g , int big ) {
  if ( big == 8 ) {
    big = q + g ;
  } ;
  return ( big ) ;
}
void main ( ) {
  int cnt , int b ;
  scan cnt ;
  b = blend ( cnt , cnt , cnt ) ;
  print ( ( b - cnt ) / 5 ) ;
}
