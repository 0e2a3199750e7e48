/*
 * Recursion scans one number per call while count is above 0, adding it to total.
 */
#
int sum ( int count , int total ) {
  int x ;
  if ( count > 0 ) {
    scan x ;
    total = total + x ;
    count = count - 1 ;
    total = sum ( count , total ) ;
  } ;
  return ( total ) ;
}
void main ( ) {
  int count , int total ;
  scan count ;
  total = sum ( count , total ) ;
  print ( total ) ;
}
