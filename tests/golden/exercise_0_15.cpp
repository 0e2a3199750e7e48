/*
 * Prints low as read, or c / 9 * 5 when low exceeds 14.
 */
#
int blend ( int y ) {
  y = y - 5 ;
  return ( y ) ;
}
void main ( ) {
  int c , int low , int g ;
  scan c ;
  scan low ;
  g = blend ( low ) ;
  if ( g > 9 ) {
    low = c / 9 * ( low - g ) ;
  } ;
  print ( low ) ;
}
