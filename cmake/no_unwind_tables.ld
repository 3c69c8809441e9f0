/* The programs a package carries start at their own entry, which registers no
   unwind tables, and they throw no exceptions: the few tables the toolchain's
   own objects bring would be bytes that nothing reads. */
SECTIONS
{
  /DISCARD/ : { *(.eh_frame) *(.eh_frame_hdr) }
}
INSERT BEFORE .text;
