// The runtime of native programs as assembler text: system calls read, write and exit_group
// only, fixed buffers of our own, and a stack of our own so that the deepest allowed nesting of
// calls fits whatever the limits of the shell.
#include "native/runtime.h"

namespace native {

// Builds the sentence that rt_fail assembles byte by byte in a native program: kErrorHead, the
// line, ": " and the message. It ends without a newline, whereas rt_fail appends one itself.
std::string runtimeerror(std::int32_t line, std::string_view what) {
    std::string text(kErrorHead);
    // The unsigned cast matches the unsigned div in rt_fail, so a line of -1 would read 4294967295
    // in both.
    text.append(std::to_string(static_cast<std::uint32_t>(line))).append(": ").append(what);
    return text;
}

namespace {

// The text in pieces: the messages and the blanks scan passes over go between them.
constexpr std::string_view kHead = R"(
# ---- runtime ----
        .section .rodata
)";

// It starts inside the .rodata section that kHead opened and stops in rt_scan just after rt_peek,
// with the peeked byte in eax for the blank tests. Writes and reads that give -4 (EINTR) are
// repeated; rt_flush counts written bytes in rbx, so a partial write goes on where it stopped.
// rt_print takes its value in eax and widens it to 64 bits before neg, so -2147483648 gets a
// positive form; with its newline that is 12 bytes, within the 16 kept free. rt_peek saves rcx and
// r11 because syscall overwrites them, and after an end or failed read it does not read again.
constexpr std::string_view kBody = R"(rt_msgwrite: .ascii "cannot write standard output\n"
        .set rt_msgwrite_len, . - rt_msgwrite

        .text
rt_exit:
        push rdi
        call rt_flush
        pop rdi
        mov eax, 231
        syscall

# Writes the output buffer to standard output; output that cannot be written is lost, so the
# program says so on standard error and ends with status 2.
rt_flush:
        push rbx
        xor ebx, ebx
.Lflush_more:
        mov edx, dword ptr [rip + rt_outlen]
        sub rdx, rbx
        jle .Lflush_done
        mov eax, 1
        mov edi, 1
        lea rsi, [rip + rt_outbuf]
        add rsi, rbx
        syscall
        cmp rax, -4
        je .Lflush_more
        test rax, rax
        jle .Lflush_lost
        add rbx, rax
        jmp .Lflush_more
.Lflush_done:
        mov dword ptr [rip + rt_outlen], 0
        pop rbx
        ret
.Lflush_lost:
        mov eax, 1
        mov edi, 2
        lea rsi, [rip + rt_msgwrite]
        mov edx, rt_msgwrite_len
        syscall
        mov edi, 2
        mov eax, 231
        syscall

rt_print:
        cmp dword ptr [rip + rt_outlen], RT_OUTSIZE - 16
        jbe .Lprint_room
        push rax
        call rt_flush
        pop rax
.Lprint_room:
        movsxd rax, eax
        mov r8, rax
        test rax, rax
        jns .Lprint_digits
        neg rax
.Lprint_digits:
        lea rsi, [rip + rt_numend]
        mov ecx, 10
.Lprint_next:
        xor edx, edx
        div rcx
        add dl, '0'
        dec rsi
        mov byte ptr [rsi], dl
        test rax, rax
        jnz .Lprint_next
        test r8, r8
        jns .Lprint_copy
        dec rsi
        mov byte ptr [rsi], '-'
.Lprint_copy:
        mov edx, dword ptr [rip + rt_outlen]
        lea rdi, [rip + rt_outbuf]
        add rdi, rdx
        lea rcx, [rip + rt_numend]
.Lprint_byte:
        mov al, byte ptr [rsi]
        mov byte ptr [rdi], al
        inc rsi
        inc rdi
        inc edx
        cmp rsi, rcx
        jb .Lprint_byte
        mov byte ptr [rdi], 10
        inc edx
        mov dword ptr [rip + rt_outlen], edx
        ret

# The next input byte in eax, not taken; -1 at the end of the input.
rt_peek:
        mov eax, dword ptr [rip + rt_inpos]
        cmp eax, dword ptr [rip + rt_inlen]
        jb .Lpeek_have
        cmp byte ptr [rip + rt_ineof], 0
        jne .Lpeek_end
        push rcx
        push rdx
        push rsi
        push rdi
        push r11
.Lpeek_read:
        xor eax, eax
        xor edi, edi
        lea rsi, [rip + rt_inbuf]
        mov edx, RT_INSIZE
        syscall
        cmp rax, -4
        je .Lpeek_read
        pop r11
        pop rdi
        pop rsi
        pop rdx
        pop rcx
        test rax, rax
        jg .Lpeek_fill
        mov byte ptr [rip + rt_ineof], 1
.Lpeek_end:
        mov eax, -1
        ret
.Lpeek_fill:
        mov dword ptr [rip + rt_inlen], eax
        mov dword ptr [rip + rt_inpos], 0
        xor eax, eax
.Lpeek_have:
        lea r9, [rip + rt_inbuf]
        movzx eax, byte ptr [r9 + rax]
        ret

rt_scan:
        push rbx
        push r12
        push r13
        mov r12d, edi
.Lscan_blank:
        call rt_peek
)";

// Digits are tested by one unsigned compare after subtracting '0', which also turns away the -1 of
// end of input. For "-12", r13d becomes 1, ebx goes 1, 12, and neg gives -12; larger numbers wrap
// to 32 bits. rt_div negates for a divisor of -1, since idiv faults on -2147483648 / -1. rt_div
// and rt_enter reach rt_fail with edi untouched, so their callers must have the source line there.
// rt_fail never returns, so it may overwrite r12 to r14 and leave rt_scan's pushes in place.
// Digits are written backwards from rt_numend, so rt_numbuf must stay right before it.
constexpr std::string_view kTail = R"(.Lscan_pass:
        inc dword ptr [rip + rt_inpos]
        jmp .Lscan_blank
.Lscan_sign:
        xor r13d, r13d
        cmp eax, '+'
        je .Lscan_signed
        cmp eax, '-'
        jne .Lscan_first
        mov r13d, 1
.Lscan_signed:
        inc dword ptr [rip + rt_inpos]
        call rt_peek
.Lscan_first:
        sub eax, '0'
        cmp eax, 9
        ja .Lscan_none
        xor ebx, ebx
.Lscan_digit:
        inc dword ptr [rip + rt_inpos]
        imul ebx, ebx, 10
        add ebx, eax
        call rt_peek
        sub eax, '0'
        cmp eax, 9
        jbe .Lscan_digit
        mov eax, ebx
        test r13d, r13d
        jz .Lscan_done
        neg eax
.Lscan_done:
        pop r13
        pop r12
        pop rbx
        ret
.Lscan_none:
        mov edi, r12d
        lea rsi, [rip + rt_msgscan]
        mov edx, rt_msgscan_len
        jmp rt_fail

rt_div:
        test ecx, ecx
        jz .Ldiv_zero
        cmp ecx, -1
        je .Ldiv_negate
        cdq
        idiv ecx
        ret
.Ldiv_negate:
        neg eax
        ret
.Ldiv_zero:
        lea rsi, [rip + rt_msgdiv]
        mov edx, rt_msgdiv_len
        jmp rt_fail

rt_enter:
        cmp dword ptr [rip + rt_depth], RT_MAXDEPTH
        jae .Lenter_deep
        inc dword ptr [rip + rt_depth]
        ret
.Lenter_deep:
        lea rsi, [rip + rt_msgdeep]
        mov edx, rt_msgdeep_len
        jmp rt_fail

# edi = source line, rsi/edx = the message: writes "runtime error in line N: MESSAGE" to
# standard error after the output so far, and ends the program with status 3.
rt_fail:
        mov r12d, edi
        mov r13, rsi
        mov r14d, edx
        call rt_flush
        lea rdi, [rip + rt_errbuf]
        lea rsi, [rip + rt_msghead]
        mov ecx, rt_msghead_len
        rep movsb
        mov eax, r12d
        lea rsi, [rip + rt_numend]
        mov ecx, 10
.Lfail_digit:
        xor edx, edx
        div ecx
        add dl, '0'
        dec rsi
        mov byte ptr [rsi], dl
        test eax, eax
        jnz .Lfail_digit
        lea rcx, [rip + rt_numend]
        sub rcx, rsi
        rep movsb
        mov byte ptr [rdi], ':'
        mov byte ptr [rdi + 1], ' '
        add rdi, 2
        mov rsi, r13
        mov ecx, r14d
        rep movsb
        mov byte ptr [rdi], 10
        inc rdi
        lea rsi, [rip + rt_errbuf]
        mov rdx, rdi
        sub rdx, rsi
        mov eax, 1
        mov edi, 2
        syscall
        mov edi, 3
        mov eax, 231
        syscall

        .bss
        .balign 16
rt_outbuf: .zero RT_OUTSIZE
rt_inbuf: .zero RT_INSIZE
rt_numbuf: .zero 32
rt_numend: .zero 16
rt_errbuf: .zero 128
rt_outlen: .zero 4
rt_inpos: .zero 4
rt_inlen: .zero 4
rt_depth: .zero 4
rt_ineof: .zero 4
        .balign 16
rt_stack: .zero RT_STACKSIZE
rt_stacktop:

        .section .note.GNU-stack, "", @progbits
)";

// A message as read-only data: its bytes and their count.
std::string message(std::string_view label, std::string_view text) {
    // The text goes between the quotes unescaped, so it must hold no quote or backslash. The .set
    // has to follow the bytes directly, because "." is the current address and their difference is
    // the length; .ascii adds no zero byte.
    std::string out(label);
    out.append(": .ascii \"").append(text).append("\"\n        .set ").append(label);
    out.append("_len, . - ").append(label).push_back('\n');
    return out;
}

// eax against each blank: on to .Lscan_pass for one, to .Lscan_sign after the last.
std::string blanktests() {
    std::string out;
    for (std::size_t i = 0; i < kScanBlanks.size(); ++i) {
        const char c = kScanBlanks[i];
        out.append("        cmp eax, ");
        // A printable blank becomes a quoted character and any other its number: a space gives '
        // ', a tab gives 9. rt_peek returns bytes as 0 to 255, so where char is signed a blank
        // above 127 would turn negative and never match.
        if (c >= 32 && c < 127)
            out.append(1, '\'').append(1, c).append(1, '\'');
        else
            out.append(std::to_string(static_cast<int>(c)));
        // The last test is inverted: a match falls through into .Lscan_pass, the first label of
        // kTail, so kTail must come right after this text.
        out.append(i + 1 < kScanBlanks.size() ? "\n        je .Lscan_pass\n"
                                              : "\n        jne .Lscan_sign\n");
    }
    return out;
}

// The order is fixed: the messages need the section kHead opens, kBody adds the last one before
// switching to .text, and the blank tests continue rt_scan between kBody and kTail.
std::string maketext() {
    std::string text(kHead);
    text += message("rt_msghead", kErrorHead);
    // rt_fail copies into the 128 bytes of rt_errbuf without a check. Ten digits, ": " and the
    // newline take 13, so kErrorHead and any one message together must stay within 115.
    text += message("rt_msgdiv", kDivisionByZero);
    text += message("rt_msgscan", kNoInteger);
    text += message("rt_msgdeep", kTooDeep);
    text += kBody;
    text += blanktests();
    text += kTail;
    return text;
}

}  // namespace

std::string_view runtimetext() {
    // Built on the first call and kept until the program ends, so the returned view stays valid
    // between calls.
    static const std::string text = maketext();
    return text;
}

}  // namespace native
