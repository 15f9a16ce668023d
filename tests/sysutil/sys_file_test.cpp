/* Paths, files, text lines, configuration lines and option vectors of the utility
 * library, on a scratch directory per test. */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/testfiles.h"
#include "sysutil/sysutil.h"

namespace {

// Exercises path, file, line-reading and option-vector calls by comparing their results with what
// the test itself has put on disk or in memory. Tests that touch the file system use this fixture:
// SetUp makes a fresh directory, at() turns a bare name into a path inside it, write() and
// open_text() fill it, and TearDown removes the tree. The path tests and the tests of in-memory
// text use plain TEST and need no directory. Expected values that may be null go through str(), so
// a null result compares as text instead of being dereferenced.
class SysFile : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test builds paths from an empty
  // dir_, which would place them directly under the root.
  void SetUp() override {
    dir_ = plttest::makeTempDir(testing::TempDir() + "sysfile");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { plttest::removeTree(dir_); }

  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // Replaces any earlier content. The temporary stream is destroyed at the end of the statement,
  // so the text is flushed and the file closed before the next call looks at it.
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(at(name), std::ios::binary) << text;
  }
  // Each call rewrites the same lines.txt, so close the previous stream before asking for another.
  // The caller owns the returned stream.
  FILE* open_text(const std::string& text) {
    write("lines.txt", text);
    return fopen(at("lines.txt").c_str(), "r");
  }

  std::string dir_;
};

using plttest::str;

TEST(SysPath, FileNamesAndExtensions) {
  // A null field means that the call must return null. Only the last dot starts an extension, so
  // "archive.tar.gz" splits into "archive.tar" and "gz", while the leading dot of ".profile" and
  // the final dot of "name." stay in the base name. A path ending in a slash has no file name and
  // is its own directory.
  struct {
    const char *path, *name, *ext, *base, *dir;
  } cases[] = {
      {"/usr/lib/x.so", "x.so", "so", "x", "/usr/lib"},
      {"x.so", "x.so", "so", "x", nullptr},
      {"/usr/lib/", nullptr, nullptr, nullptr, "/usr/lib/"},
      {"archive.tar.gz", "archive.tar.gz", "gz", "archive.tar", nullptr},
      {"/home/.profile", ".profile", nullptr, ".profile", "/home"},
      {"name.", "name.", nullptr, "name.", nullptr},
      {"/a/b.c", "b.c", "c", "b", "/a"},
      {"/c", "c", nullptr, "c", "/"},
      {"/a/b/c", "c", nullptr, "c", "/a/b"},
      {"", nullptr, nullptr, nullptr, nullptr},
  };
  for (auto& c : cases) {
    // The copy gives the calls a writable buffer instead of a literal. Results may point into it,
    // so they are compared before p goes out of scope.
    std::string p = c.path;
    EXPECT_EQ(str(sys_pathfile_file_name(p.data())), str(c.name)) << c.path;
    EXPECT_EQ(str(sys_pathfile_extension(p.data())), str(c.ext)) << c.path;
    EXPECT_EQ(str(sys_pathfile_file_name_no_ext(p.data())), str(c.base)) << c.path;
    EXPECT_EQ(str(sys_pathfile_path(p.data())), str(c.dir)) << c.path;
  }
  EXPECT_EQ(sys_pathfile_extension(nullptr), nullptr);
  char p[] = "/d/f.txt";
  EXPECT_EQ(sys_pathfile_file_name(p), p + 3) << "points into the caller's path";
}

TEST(SysPath, Create) {
  // A slash at the end of the directory is not doubled, and it is dropped when no name follows:
  // "/tmp/" with an empty name gives "/tmp". An empty extension adds no dot, and three nulls give
  // an empty string, not null.
  struct {
    const char *dir, *name, *ext, *want;
  } cases[] = {
      {"/tmp/", "a", "txt", "/tmp/a.txt"}, {"/", "x", nullptr, "/x"},  {"/tmp", "a", "", "/tmp/a"},
      {"", "a", "b", "a.b"},              {nullptr, "", "b", ".b"},   {"/tmp/", "", nullptr, "/tmp"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (auto& c : cases)
    EXPECT_STREQ(sys_pathfile_create(c.dir, c.name, c.ext), c.want);
}

TEST_F(SysFile, KindsInodesAndQuotes) {
  write("f", "x");
  ASSERT_EQ(mkdir(at("d").c_str(), 0755), 0);
  ASSERT_EQ(symlink(at("d").c_str(), at("link").c_str()), 0);
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  struct stat st;
  // stat() follows links, so st describes the directory that "link" points to; the inode check on
  // the link below relies on this.
  ASSERT_EQ(stat(at("d").c_str(), &st), 0);

  EXPECT_EQ(sys_file_type(at("d").c_str()), 0);
  EXPECT_EQ(sys_file_type(at("f").c_str()), 1);
  EXPECT_EQ(sys_file_type(at("fifo").c_str()), 2);
  // The link leads to a directory, yet its kind is 3 and not 0: the type call looks at the link
  // itself, unlike the inode call.
  EXPECT_EQ(sys_file_type(at("link").c_str()), 3);
  EXPECT_EQ(sys_file_type(at("missing").c_str()), -1);
  EXPECT_EQ(sys_file_type(""), -1);
  // The library returns the inode as an int, so the expected number is narrowed in the same way
  // before the comparison.
  EXPECT_EQ(sys_file_inode(at("link").c_str()), static_cast<int>(st.st_ino)) << "follows the link";
  EXPECT_EQ(sys_file_inode(""), 0);
  EXPECT_EQ(sys_file_exists(at("missing").c_str()), 0);

  // File names may arrive in double quotes, as they do from configuration text. The quotes are
  // removed before the lookup, and a lone opening quote is removed too.
  std::string quoted = "\"" + at("f") + "\"";
  EXPECT_EQ(sys_file_exists(quoted.c_str()), 1);
  EXPECT_EQ(sys_file_type(quoted.c_str()), 1);
  std::string open_quote = "\"" + at("f");
  EXPECT_EQ(sys_file_exists(open_quote.c_str()), 1);
  // Blanks and tabs outside the quotes must go first, or the quotes would not be at the ends of
  // the name.
  std::string padded = "  " + quoted + " \t";
  EXPECT_EQ(sys_file_access_get(padded.c_str(), R_OK), 1);
  EXPECT_EQ(sys_file_access_get("", F_OK), 0);
  EXPECT_EQ(sys_file_access_get(at("missing").c_str(), F_OK), 0);

  // st is filled again, now for "f", because the reverse lookup below searches the directory for
  // an entry with this inode number.
  ASSERT_EQ(stat(at("f").c_str(), &st), 0);
  EXPECT_STREQ(sys_file_name_from_inode(dir_.c_str(), static_cast<int>(st.st_ino)), "f");
  EXPECT_EQ(sys_file_name_from_inode(at("missing").c_str(), 1), nullptr);
}

TEST_F(SysFile, SocketKind) {
  std::string path = at("s");
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path as long as the array is already too
  // long.
  if (path.size() >= sizeof addr.sun_path)
    GTEST_SKIP() << "scratch path too long for a socket";
  strcpy(addr.sun_path, path.c_str());
  // bind() alone creates the socket node in the file system; no listen() is needed for the type
  // check.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  EXPECT_EQ(sys_file_type(path.c_str()), 4);
  close(fd);
}

TEST_F(SysFile, Times) {
  write("f", "x");
  struct stat st;
  ASSERT_EQ(stat(at("f").c_str(), &st), 0);
  EXPECT_EQ(sys_file_last_time_int(at("f").c_str(), "m"), static_cast<int>(st.st_mtime));
  EXPECT_EQ(sys_file_last_time_int(at("f").c_str(), "a"), static_cast<int>(st.st_atime));
  EXPECT_EQ(sys_file_last_time_int(at("f").c_str(), "c"), static_cast<int>(st.st_ctime));
  // The selector has to be exactly one of the single letters. A longer word, an empty selector and
  // a missing file all give 0.
  EXPECT_EQ(sys_file_last_time_int(at("f").c_str(), "mtime"), 0);
  EXPECT_EQ(sys_file_last_time_int(at("f").c_str(), ""), 0);
  EXPECT_EQ(sys_file_last_time_int(at("missing").c_str(), "m"), 0);
}

TEST_F(SysFile, CreateChmodRenameRemove) {
  // The expected modes depend on the umask, so it is fixed here: 0775 without the bits of 022 is
  // 0755, while 0700 loses nothing. It belongs to the whole process and is therefore put back
  // right after the directories are made.
  mode_t old = umask(022);
  EXPECT_EQ(sys_dir_create_700(at("d7").c_str()), 1);
  EXPECT_EQ(sys_dir_create_700(at("d7").c_str()), 0) << "exists already";
  EXPECT_EQ(sys_dir_create_775(at("d5").c_str()), 1);
  EXPECT_EQ(sys_dir_create_700(""), 0);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(at("d7").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(at("d5").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u) << "the umask applies";

  write("f", "x");
  EXPECT_EQ(sys_file_chmod_600(at("f").c_str()), 1);
  ASSERT_EQ(stat(at("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(sys_file_chmod_600(at("missing").c_str()), 0);

  // Renaming a file to its own name counts as success and leaves it in place, which the next
  // rename depends on.
  EXPECT_EQ(sys_file_rename(at("f").c_str(), at("f").c_str()), 1);
  EXPECT_EQ(sys_file_rename(at("f").c_str(), at("g").c_str()), 1);
  EXPECT_EQ(sys_file_exists(at("g").c_str()), 1);
  // "f" has become "g" by now, so the source no longer exists.
  EXPECT_EQ(sys_file_rename(at("f").c_str(), at("h").c_str()), 0);
  EXPECT_EQ(sys_file_rename(nullptr, at("h").c_str()), 0);

  ASSERT_EQ(symlink(at("g").c_str(), at("l").c_str()), 0);
  // This call removes symbolic links only. The regular file "g" is refused, and after the link "l"
  // is gone its target must still exist.
  EXPECT_EQ(sys_file_unlinks(at("g").c_str()), 0) << "not a link";
  EXPECT_EQ(sys_file_unlinks(at("l").c_str()), 1);
  EXPECT_EQ(sys_file_exists(at("g").c_str()), 1);
  EXPECT_EQ(sys_file_remove(at("g").c_str()), 1);
  EXPECT_EQ(sys_file_remove(at("g").c_str()), 0);
  EXPECT_EQ(sys_file_remove(nullptr), 0);
}

TEST_F(SysFile, CopyReportsWhatHappened) {
  write("a", "content\n");
  EXPECT_EQ(sys_file_copy(at("a").c_str(), at("b").c_str()), 1);
  EXPECT_EQ(plttest::slurp(at("b")), "content\n");
  write("b", "old");
  std::string quoted_to = "\"" + at("b") + "\"";
  EXPECT_EQ(sys_file_copy(at("a").c_str(), quoted_to.c_str()), 1) << "overwrites";
  EXPECT_EQ(plttest::slurp(at("b")), "content\n");
  // Copying a file onto itself is reported as success.
  EXPECT_EQ(sys_file_copy(at("a").c_str(), at("a").c_str()), 1);
  EXPECT_EQ(sys_file_copy(at("missing").c_str(), at("c").c_str()), 0);
  EXPECT_EQ(sys_file_copy(at("a").c_str(), ""), 0);
  // The copy program failing is a failed copy.
  EXPECT_EQ(sys_file_copy(at("a").c_str(), at("no/such/dir/b").c_str()), 0);
  // Names reach the copy program as they are, never through a shell.
  std::string odd = at("x; touch " + at("pwned"));
  // at() puts the scratch path inside the odd name, so its slashes make a directory part that does
  // not exist and the copy fails. A shell would have run the touch and left "pwned" behind.
  EXPECT_EQ(sys_file_copy(at("a").c_str(), odd.c_str()), 0);
  EXPECT_EQ(sys_file_exists(at("pwned").c_str()), 0);
  write("-dash", "d");
  // getcwd() with a null buffer allocates the result, which is freed below. The working directory
  // is shared by the whole process, so it is restored before the test ends and the scratch tree is
  // removed.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  // Only a bare relative name starts with the dash and could be taken for an option; a path from
  // at() would not, hence the chdir() above.
  EXPECT_EQ(sys_file_copy("-dash", "copied"), 1);
  EXPECT_EQ(chdir(cwd), 0);
  free(cwd);
  EXPECT_EQ(plttest::slurp(at("copied")), "d");
}

TEST_F(SysFile, TemporaryNamesAreFresh) {
  // Both names are copied into strings at once, so the comparison holds even if the two calls
  // return the same storage.
  std::string a = sys_file_tmpnam(), b = sys_file_tmpnam();
  ASSERT_FALSE(a.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(sys_file_exists(a.c_str()), 0);
}

TEST_F(SysFile, LinesAndLogicalLines) {
  // A backslash at the end of a line joins it with the next. Blanks around the join shrink to one,
  // so "one " and "  two" give "one two", but "one" and "two" without blanks give "onetwo". An
  // empty line is returned as "", which keeps it apart from the null at the end of the file.
  FILE* f = open_text("one \\\n  two\none\\\ntwo\n\n  plain  \nlast");
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(sys_stream_logicalline_read(f), "one two");
  EXPECT_STREQ(sys_stream_logicalline_read(f), "onetwo");
  EXPECT_STREQ(sys_stream_logicalline_read(f), "");
  EXPECT_STREQ(sys_stream_logicalline_read(f), "plain");
  EXPECT_STREQ(sys_stream_logicalline_read(f), "last");
  EXPECT_EQ(sys_stream_logicalline_read(f), nullptr);
  fclose(f);

  // Here the file ends while a line is still being continued, so the collected "ab" is not
  // returned.
  f = open_text("a\\\nb\\\n");
  EXPECT_EQ(sys_stream_logicalline_read(f), nullptr) << "a pending continuation is dropped";
  fclose(f);

  f = open_text(" x \n\ny");
  // The plain readers drop only the newline and keep the blanks, unlike the logical-line reader.
  // Both advance the same stream, so they can be mixed.
  EXPECT_STREQ(sys_conf_line_read(f), " x ");
  EXPECT_STREQ(sys_stream_line_read(f), "");
  EXPECT_STREQ(sys_stream_line_read(f), "y");
  EXPECT_EQ(sys_stream_line_read(f), nullptr);
  fclose(f);
  EXPECT_EQ(sys_stream_line_read(nullptr), nullptr);
}

TEST_F(SysFile, LongLinesArriveInPieces) {
  // One read returns at most 65535 characters. The first line fits exactly and its newline must be
  // consumed with it, or an empty piece would follow. The second comes as 65535 characters and
  // then 70000 - 65535 = 4465.
  std::string exact(65535, 'e'), longer(70000, 'l');
  FILE* f = open_text(exact + "\n" + longer + "\nend\n");
  EXPECT_EQ(std::string(sys_stream_line_read(f)), exact);
  EXPECT_EQ(std::string(sys_stream_line_read(f)), std::string(65535, 'l'));
  EXPECT_EQ(std::string(sys_stream_line_read(f)), std::string(70000 - 65535, 'l'));
  EXPECT_STREQ(sys_stream_line_read(f), "end");
  fclose(f);
}

TEST(SysConf, NextLineOfATextInMemory) {
  const char* text = "  a \\\n b\nc\\\n\n  \nlast\\";
  // The cursor must start at the text; each call moves it past the line it returns.
  char* cursor = const_cast<char*>(text);
  std::vector<std::string> got;
  while (char* line = sys_conf_next_line(text, &cursor))
    got.push_back(line);
  // The continued "c" swallows the empty line after it, so the "" comes from the line of two
  // blanks. A backslash at the very end is dropped and "last" is still returned, whereas the
  // stream reader discards such a line.
  EXPECT_EQ(got, (std::vector<std::string>{"a b", "c", "", "last"}));

  const char* ends = "x\ny\n";
  cursor = const_cast<char*>(ends);
  EXPECT_STREQ(sys_conf_next_line(ends, &cursor), "x");
  EXPECT_STREQ(sys_conf_next_line(ends, &cursor), "y");
  EXPECT_EQ(sys_conf_next_line(ends, &cursor), nullptr) << "no empty last line";

  // A cursor that does not point into the given text ends the walk instead of being read.
  char other[] = "elsewhere";
  cursor = other;
  EXPECT_EQ(sys_conf_next_line(ends, &cursor), nullptr);
  EXPECT_EQ(sys_conf_next_line(nullptr, &cursor), nullptr);
  EXPECT_EQ(sys_conf_next_line(ends, nullptr), nullptr);
}

TEST(SysConf, CommentAndEmptyLines) {
  // Spaces may precede the '#', but a tab may not: "\t#" is neither a comment nor empty. A null
  // line counts as empty, and a '#' after other text does not make a comment.
  struct {
    const char* line;
    int comment, empty;
  } cases[] = {{"   # x", 1, 0}, {"\t#", 0, 0}, {"#", 1, 0},  {"   ", 0, 1},
               {"", 0, 1},       {nullptr, 0, 1}, {"a # b", 0, 0}};
  for (auto& c : cases) {
    EXPECT_EQ(sys_conf_line_is_comment(c.line), c.comment) << str(c.line);
    EXPECT_EQ(sys_conf_line_is_empty(c.line), c.empty) << str(c.line);
    EXPECT_EQ(sys_conf_line_is_comment_or_empty(c.line), c.comment || c.empty) << str(c.line);
  }
}

TEST(SysConf, SplitsLinesInListSyntax) {
  // The first element loses its braces or quotes, while the rest keeps its own: "  k  {v w}  x "
  // gives "k" and "{v w}  x", trimmed at the ends with the inner blanks untouched.
  struct {
    const char *line, *first, *rest;
  } two[] = {{"{a b} c d", "a b", "c d"}, {"key", "key", ""},      {"", "", ""},
             {"  k  {v w}  x ", "k", "{v w}  x"}, {"\"q r\" s", "q r", "s"}, {nullptr, "", ""}};
  for (auto& c : two) {
    // Both are reset in each round so that a result from the row before cannot pass. Missing parts
    // come back as "", not null, and the call still returns 1.
    char *first = nullptr, *rest = nullptr;
    EXPECT_EQ(sys_conf_line_split_2args(c.line, &first, &rest), 1);
    EXPECT_STREQ(first, c.first) << str(c.line);
    EXPECT_STREQ(rest, c.rest) << str(c.line);
  }
  char *first = nullptr, *second = nullptr, *rest = nullptr;
  // Two elements are peeled off and unwrapped; whatever follows stays raw, so "{e}" keeps its
  // braces.
  EXPECT_EQ(sys_conf_line_split_3args("a {b c} d {e}", &first, &second, &rest), 1);
  EXPECT_STREQ(first, "a");
  EXPECT_STREQ(second, "b c");
  EXPECT_STREQ(rest, "d {e}");
  EXPECT_EQ(sys_conf_line_split_3args("only", &first, &second, &rest), 1);
  EXPECT_STREQ(first, "only");
  EXPECT_STREQ(second, "");
  EXPECT_STREQ(rest, "");
}

TEST_F(SysFile, OptionsReadFromTheFirstLine) {
  write("opts", "-h {my host} -p 17321\nsecond line\n");
  int argc = -1;
  // The invalid pointer and the count of -1 prove that the call sets both outputs itself. They are
  // set again for each empty case below.
  char** argv = reinterpret_cast<char**>(1);
  sys_conf_options_read_from_file(at("opts").c_str(), &argc, &argv);
  // The braces keep "my host" as one word, which makes four, and the second line of the file is
  // ignored.
  ASSERT_EQ(argc, 4);
  EXPECT_STREQ(argv[0], "-h");
  EXPECT_STREQ(argv[1], "my host");
  EXPECT_STREQ(argv[3], "17321");
  EXPECT_STREQ(sys_conf_argument_get_by_option(argc, argv, "-p"), "17321");
  // Frees the vector through its address and sets the caller's pointer to null.
  sys_conf_args_free(argc, &argv);
  EXPECT_EQ(argv, nullptr);

  // Text after an empty first line is not looked at, and a list with an unclosed brace gives no
  // words rather than some of them.
  struct {
    const char* text;
  } empty_cases[] = {{""}, {"\nlater"}, {"   \n"}, {"{unclosed\n"}};
  for (auto& c : empty_cases) {
    write("opts", c.text);
    argc = -1;
    argv = reinterpret_cast<char**>(1);
    sys_conf_options_read_from_file(at("opts").c_str(), &argc, &argv);
    EXPECT_EQ(argc, 0) << c.text;
    EXPECT_EQ(argv, nullptr) << c.text;
  }
  sys_conf_options_read_from_file(at("missing").c_str(), &argc, &argv);
  EXPECT_EQ(argc, 0);
  sys_conf_options_read_from_file("", &argc, &argv);
  EXPECT_EQ(argv, nullptr);
}

TEST_F(SysFile, OptionsWrittenToAFile) {
  EXPECT_STREQ(sys_conf_options_write_to_file(at("opts").c_str(), "-a b"), at("opts").c_str());
  EXPECT_EQ(plttest::slurp(at("opts")), "-a b");
  // Null text still creates or empties the file, and the name is returned as for any success.
  EXPECT_STREQ(sys_conf_options_write_to_file(at("opts").c_str(), nullptr), at("opts").c_str());
  EXPECT_EQ(plttest::slurp(at("opts")), "") << "truncated";
  // With an empty name the library picks one itself. The test copies that name and has to remove
  // the file, which lies outside the fixture's control.
  std::string made = str(sys_conf_options_write_to_file("", "x"));
  ASSERT_NE(made, "<null>");
  EXPECT_EQ(plttest::slurp(made), "x");
  unlink(made.c_str());
  EXPECT_EQ(sys_conf_options_write_to_file(at("no/dir/opts").c_str(), "x"), nullptr);
}

TEST(SysConf, ArgumentVectors) {
  std::vector<std::string> words{"-o", "a", "b", "-p", "c"};
  // The pointers refer to the strings in words, so words must stay unchanged while argv is used,
  // and this vector must not go to sys_conf_args_free.
  std::vector<char*> argv;
  for (auto& w : words)
    argv.push_back(w.data());
  int n = static_cast<int>(argv.size());
  EXPECT_EQ(sys_conf_argument_index(n, argv.data(), "-p"), 3);
  EXPECT_EQ(sys_conf_argument_index(n, argv.data(), "-q"), -1);
  EXPECT_EQ(sys_conf_argument_exists(n, argv.data(), "b"), 1);
  // The result is the element of the vector itself, not a copy, so the pointers are compared.
  EXPECT_EQ(sys_conf_argument_get_by_option(n, argv.data(), "-o"), argv[1]);
  EXPECT_EQ(sys_conf_argument_get_by_option(n, argv.data(), "c"), nullptr) << "last";
  // The list runs up to the next word that starts with a dash or to the end of the vector. With
  // "b", the next word is "-p", so the list is empty; null is the answer for an absent option.
  EXPECT_STREQ(sys_conf_argument_getlist_by_option(n, argv.data(), "-o"), "a b");
  EXPECT_STREQ(sys_conf_argument_getlist_by_option(3, argv.data(), "-o"), "a b");
  EXPECT_STREQ(sys_conf_argument_getlist_by_option(n, argv.data(), "b"), "");
  EXPECT_EQ(sys_conf_argument_getlist_by_option(n, argv.data(), "-x"), nullptr);
  // This variant does not stop at dashes and takes everything up to the end. With nothing after
  // the option it returns null.
  EXPECT_STREQ(sys_conf_argument_getall_by_option(n, argv.data(), "-o"), "a b -p c");
  EXPECT_EQ(sys_conf_argument_getall_by_option(n, argv.data(), "c"), nullptr);

  // sys_conf_args_free releases the strings and the array, so both are made with the library's own
  // allocator.
  char** heap = static_cast<char**>(sys_malloc(2 * sizeof(char*)));
  heap[0] = sys_string_dup("x");
  heap[1] = sys_string_dup("y");
  sys_conf_args_free(2, &heap);
  EXPECT_EQ(heap, nullptr);
  // heap is null by now; an empty vector is accepted.
  sys_conf_args_free(0, &heap);
}

}  // namespace
