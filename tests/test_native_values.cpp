// The native program where its writer keeps values in registers or leaves temporaries out of
// memory: a variable changed by another path (an if's body, a scan, a called function, a jump
// to a label) between its store and its next read, temporaries on either side of an operator
// or a comparison, arguments that are the callee's own parameters, and divisions by zero on
// different lines of one expression or on one line of several statements. Each program runs
// on several inputs as the native program and in the interpreter, which must agree on output,
// error and status.
#include <gtest/gtest.h>

#include <string>

#include "tests/backends.h"

using namespace testing_support;

namespace {

struct Case {
    const char* what;
    const char* source;
};

const Case kCases[] = {
    {"assigned again in an if's body",
     "#\nvoid main ( ) { int a , int b ;\nscan b ;\na = 5 ;\nif ( b > 0 ) {\na = 7 ;\n} ;\n"
     "print ( a ) ;\na = a ;\nprint ( a + a ) ;\n}\n"},
    {"scanned right after a store",
     "#\nvoid main ( ) { int a ;\na = 3 ;\nscan a ;\nprint ( a ) ;\na = a * 2 ;\nscan a ;\n"
     "print ( a - 1 ) ;\nprint ( a ) ;\n}\n"},
    {"changed by a called function, its own argument among them",
     "#\nint f ( int q ) {\na = q * 3 ;\nq = q + 1 ;\nreturn ( q ) ;\n}\n"
     "void main ( ) { int a , int z , int q ;\nscan z ;\na = z ;\nz = f ( z ) ;\nprint ( a ) ;\n"
     "print ( z ) ;\na = f ( a ) ;\nprint ( a ) ;\nq = 5 ;\nz = f ( q ) ;\nprint ( q ) ;\n"
     "a = a ;\nprint ( a + z ) ;\n}\n"},
    {"a return that ends a body, with and without a way past it",
     "#\nint f ( int a ) {\nif ( a > 0 ) {\nreturn ( a ) ;\n} ;\n}\nint g ( int a ) {\n"
     "return ( a + 1 ) ;\n}\nvoid main ( ) { int a , int r ;\nscan a ;\nr = f ( a ) ;\n"
     "print ( r ) ;\nr = g ( a ) ;\nprint ( r ) ;\nif ( a > 2 ) {\nreturn ( a ) ;\n} ;\n"
     "print ( 7 ) ;\n}\n"},
    {"read after a jump target",
     "#\nvoid main ( ) { int a , int b ;\nscan a ;\nif ( a > 0 ) {\na = a + 10 ;\n} ;\n"
     "print ( a ) ;\nif ( a < 5 ) {\nb = 0 - a ;\na = b ;\n} ;\nprint ( a ) ;\nprint ( b ) ;\n}\n"},
    {"a loop of calls whose body changes its parameter",
     "#\nint f ( int n , int s ) {\nif ( n > 0 ) {\ns = s + n ;\nn = n - 1 ;\n"
     "s = f ( n , s ) ;\n} ;\nreturn ( s ) ;\n}\nvoid main ( ) { int n , int s ;\nscan n ;\n"
     "if ( n > 50 ) {\nn = 50 ;\n} ;\ns = 0 ;\ns = f ( n , s ) ;\nprint ( s ) ;\nprint ( n ) "
     ";\n}\n"},
    {"arguments that are the parameters, swapped",
     "#\nint g ( int x , int y ) {\nreturn ( x - y * 2 ) ;\n}\n"
     "void main ( ) { int x , int y , int r ;\nscan x ;\nscan y ;\nr = g ( y , x ) ;\n"
     "print ( r ) ;\nr = g ( x , x ) ;\nprint ( r ) ;\nprint ( x ) ;\nprint ( y ) ;\n}\n"},
    {"more arguments than registers, rotated",
     "#\nint h ( int a , int b , int c , int d , int e , int f , int g , int i , int j , "
     "int k ) {\nreturn ( a - b * 2 + c * 3 - d * 4 + e * 5 - f * 6 + g * 7 - i * 8 + j * 9 - "
     "k * 10 ) ;\n}\nvoid main ( ) { int a , int b , int c , int d , int e , int f , int g , "
     "int i , int j , int k , int r ;\nscan a ;\nscan b ;\nc = a + b ;\nd = 4 ;\ne = 5 ;\n"
     "f = 6 ;\ng = 7 ;\ni = 8 ;\nj = 9 ;\nk = 10 ;\nr = h ( b , c , d , e , f , g , i , j , k , "
     "a ) ;\nprint ( r ) ;\nr = h ( a , b ) ;\nprint ( r ) ;\nprint ( a + k ) ;\n}\n"},
    {"a parameter named twice: the first argument wins",
     "#\nint f ( int a , int a ) {\nreturn ( a ) ;\n}\nint g ( int b , int c , int b , int d , "
     "int e , int k , int h , int i , int j , int b ) {\nreturn ( b * 100 + c ) ;\n}\n"
     "void main ( ) { int x , int y , int r ;\nscan x ;\nscan y ;\nr = f ( x , y ) ;\n"
     "print ( r ) ;\nr = g ( x , y , y , x , x , y , x , y , x , y ) ;\nprint ( r ) ;\n}\n"},
    {"temporaries on either side of each operator",
     "#\nvoid main ( ) { int a , int b , int c ;\nscan a ;\nscan b ;\nscan c ;\n"
     "print ( ( a - b ) - ( b - a ) ) ;\nprint ( 7 - a * b ) ;\nprint ( ( a + 1 ) * ( b + 2 ) ) ;\n"
     "print ( 3 * ( a - c ) ) ;\nprint ( a + ( b - c ) ) ;\nprint ( 1000 / ( a + 1 ) ) ;\n"
     "print ( ( a * b ) / ( b - 3 ) ) ;\nprint ( a / ( b / ( c + 1 ) ) ) ;\n"
     "print ( ( a + a ) + ( a + a ) ) ;\nprint ( 5 * b ) ;\nb = b * 3 ;\nprint ( b * 7 ) ;\n}\n"},
    {"a number left of a comparison with an expression",
     "#\nvoid main ( ) { int a ;\nscan a ;\nif ( 3 < a + 0 ) {\nprint ( 1 ) ;\n} ;\n"
     "if ( 3 > a * 1 ) {\nprint ( 2 ) ;\n} ;\nif ( 3 == a - 0 ) {\nprint ( 3 ) ;\n} ;\n"
     "if ( 3 <= a + 0 ) {\nprint ( 4 ) ;\n} ;\nif ( 3 >= a + 0 ) {\nprint ( 5 ) ;\n} ;\n}\n"},
    {"expressions and variables on either side of a comparison",
     "#\nvoid main ( ) { int a , int b ;\nscan a ;\nscan b ;\nif ( a < b + 1 ) {\n"
     "print ( 1 ) ;\n} ;\nif ( a + 1 > b ) {\nprint ( 2 ) ;\n} ;\nif ( a * 2 >= b * 2 ) {\n"
     "print ( 3 ) ;\n} ;\nif ( a <= b ) {\nprint ( 4 ) ;\n} ;\nif ( a - b == 0 ) {\n"
     "print ( 5 ) ;\n} ;\nif ( a - b < a + b ) {\nprint ( 6 ) ;\n} ;\nif ( 5 > 2 ) {\nprint ( 7 ) "
     ";\n} ;\n"
     "}\n"},
    {"divisions by zero on different lines of one expression",
     "#\nvoid main ( ) { int a , int b , int z ;\nscan a ;\nscan b ;\nscan z ;\n"
     "print ( a / 1 / 2\n/ z + b ) ;\nprint ( ( a / z\n) + ( b\n/ z ) ) ;\n"
     "if ( a / z\n== b /\nz ) {\nprint ( 1 ) ;\n} ;\nprint ( b / ( a\n/ z ) ) ;\n}\n"},
    {"divisions of one line in statements apart, with a print or a call between",
     "#\nint g ( int q ) {\nq = q / 2 ;\nreturn ( q ) ;\n}\n"
     "void main ( ) { int a , int b , int z , int q ;\nscan a ;\nscan b ;\nscan z ;\n"
     "print ( a / 1 ) ; print ( b / z ) ;\nq = a / 3 ; q = g ( q ) ; q = b / z ;\n"
     "print ( q ) ;\n}\n"},
};

// Scanned in order; each program reads at most three, and an input that ends early is a
// runtime error the two must also agree on.
const char* const kInputs[] = {
    "", "0 0 0", "2 3 0", "3 -4 5", "4 2147483647 -1", "-2147483648 -1 1", "3 3 3", "60 2 1"};

}  // namespace

TEST(NativeValues, TheProgramAgreesWithTheInterpreter) {
    for (const Case& c : kCases) {
        ScratchDir dir;
        writebytes(dir / "prog.cpp", c.source);
        CliOutcome built = shell(dir, "'" + std::string(CTRANS_CLI) + "' --native prog.cpp");
        ASSERT_EQ(built.status, 0) << c.what << ": " << built.err;
        const backends::Translated t = backends::translate(c.source);
        for (const char* input : kInputs) {
            CliOutcome got = shell(dir, "./prog", input);
            backends::Interpreted want = backends::interpret(t, input);
            std::string what = std::string(c.what) + ", input '" + input + "'";
            EXPECT_EQ(got.status, want.outcome.status) << what << ": " << got.err;
            EXPECT_EQ(got.out, want.out) << what;
            EXPECT_EQ(got.err, want.err) << what;
        }
    }
}
