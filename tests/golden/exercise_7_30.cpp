/*
 * Prints two values if x / 2 < acc, then one computed from acc alone through tweak and knead.
 */
#
int knead ( int s ) {
  int a , int w ;
  a = s + 2 ;
  w = a / 9 ;
  s = w * 2 ;
  w = s * w / 5 ;
  return ( w ) ;
}
int tweak ( int low ) {
  if ( low == 5 ) {
    // For 5: 2 - 8 = -6, then -6 + 54 = 48.
    low = low / 2 - 8 ;
    low = low - low * 9 ;
  } ;
  low = knead ( low ) ;
  return ( low + low * 6 ) ;
}
void main ( ) {
  int x , int sum , int acc , int num ;
  scan x ;
  scan sum ;
  scan acc ;
  if ( x / 2 < acc ) {
    print ( sum ) ;
    print ( x + acc ) ;
  } ;
  // Always even, so tweak's test for 5 fails here.
  sum = ( acc + 6 ) * 6 ;
  num = tweak ( sum ) ;
  print ( ( num - 3 ) / 2 ) ;
}
