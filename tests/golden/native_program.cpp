/*
 * Reads two numbers and takes them through comparisons of expressions, chained division, calls
 * with two and ten arguments, and a very long variable name.
 */
#
int g ( int x , int y ) {
if ( x > y ) {
return ( x - y * 2 ) ;
} ;
}
int h ( int a , int b , int c , int d , int e , int f , int k , int i , int j , int l ) {
// Uses a to e only; the other five are just passed.
return ( a - b * 2 + c * 3 - d / ( e + 1 ) ) ;
}
void main ( ) { int a , int b , int c , int averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname , int r ;
scan a ;
scan b ;
c = ( a + 1 ) * ( b + 2 ) ;
if ( 3 < a + 0 ) {
print ( 1 ) ;
} ;
if ( a * 2 >= b * 2 ) {
// Divides left to right across the line break: a = 12, b = 3 give 2, plus c = 65, so 67.
print ( a / 1 / 2
/ b + c ) ;
} ;
if ( a - b == 0 ) { print ( 5 ) ; } ;
averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname = 6 * 7 ;
r = g ( b , a ) ;
r = h ( a , b , c , a , b , c , a , b , c , r ) ;
print ( r + averyveryveryveryveryveryveryveryveryveryveryveryveryveryverylongname ) ;
return ( r ) ;
}
