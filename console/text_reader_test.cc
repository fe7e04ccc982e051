// The sequential field reader: the field rules, lines, the end test, sources
// that hand over one byte at a time, and fields longer than the reader keeps.
#include "console/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/memory/memory_backend.h"

namespace console {
namespace {

class TextReaderTest : public ::testing::Test {
 protected:
  TextReader open(const std::string& contents, std::size_t chunk) {
    backend.create("F", contents);
    backend.setReadChunk(chunk);
    std::string error;
    return TextReader(backend.openFile("F", error));
  }

  // Every field up to the end; the read past the end must say so.
  std::vector<std::string> allFields(const std::string& contents, std::size_t chunk) {
    TextReader reader = open(contents, chunk);
    std::vector<std::string> fields;
    std::string text;
    while (!reader.atEnd()) {
      EXPECT_EQ(reader.readField(text), TextReader::Status::ok);
      fields.push_back(text);
      if (fields.size() > 100) break;
    }
    text = "stale";
    EXPECT_EQ(reader.readField(text), TextReader::Status::pastEnd);
    EXPECT_EQ(text, "");
    return fields;
  }

  MemoryBackend backend;
};

using Fields = std::vector<std::string>;

TEST_F(TextReaderTest, FieldRules) {
  struct Case {
    std::string input;
    Fields fields;
  };
  const std::vector<Case> cases = {
      {"a,b,c", {"a", "b", "c"}},
      {"a\r\nb\r\n", {"a", "b"}},                              // CR LF
      {"a\nb\n", {"a", "b"}},                                  // LF
      {"a\rb\r", {"a", "b"}},                                  // lone CR
      {"  a,   b\r\n  c", {"a", "b", "c"}},                    // leading blanks skipped
      {"\r\n\r\n  \r\na\r\n\r\nb", {"a", "b"}},                // empty lines are no fields
      {"a  ,b \r\nc   ", {"a", "b", "c"}},                     // trailing blanks dropped
      {"a b , c d", {"a b", "c d"}},                           // inner blanks kept
      {"\"x, y\",z", {"x, y", "z"}},                           // commas inside quotes
      {"\"  x \"\r\n", {"  x "}},                              // blanks inside quotes kept
      {"\"x\"junk\r\ny", {"x", "y"}},                          // after the closing quote: dropped
      {"\"x\" junk, more", {"x", "more"}},                     // ... up to the next comma
      {"\"\",a,\"\"\r\n\"\"", {"", "a", "", ""}},              // empty quoted fields
      {"a,,b", {"a", "", "b"}},                                // nothing between two commas
      {"\"one\r\ntwo\",3", {"one\r\ntwo", "3"}},               // a quoted field spans lines
      {"\"open, to the end\r\nx", {"open, to the end\r\nx"}},  // unterminated quote
      {"it's a \"b\" c", {"it's a \"b\" c"}},                  // quotes inside are plain
      {"", {}},
      {"  \r\n \r\n", {}},
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("chunk " + std::to_string(chunk) + " input \"" + c.input + "\"");
      EXPECT_EQ(allFields(c.input, chunk), c.fields);
    }
  }
}

TEST_F(TextReaderTest, ReadLine) {
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    TextReader reader = open("  A, \"b\" \r\n\nlast\rx", chunk);
    std::string text;
    EXPECT_EQ(reader.readLine(text), TextReader::Status::ok);
    EXPECT_EQ(text, "  A, \"b\" ");  // the whole line, blanks, commas and quotes kept
    EXPECT_EQ(reader.readLine(text), TextReader::Status::ok);
    EXPECT_EQ(text, "");  // an empty line is read as an empty line
    EXPECT_EQ(reader.readLine(text), TextReader::Status::ok);
    EXPECT_EQ(text, "last");
    EXPECT_EQ(reader.readLine(text), TextReader::Status::ok);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(reader.readLine(text), TextReader::Status::pastEnd);
  }
}

TEST_F(TextReaderTest, LineAfterAField) {
  TextReader reader = open("a,rest of it\r\nb", 4096);
  std::string text;
  ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
  EXPECT_EQ(text, "a");
  ASSERT_EQ(reader.readLine(text), TextReader::Status::ok);
  EXPECT_EQ(text, "rest of it");
  ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
  EXPECT_EQ(text, "b");
}

TEST_F(TextReaderTest, AtEnd) {
  struct Case {
    std::string input;
    int fieldsFirst;  // fields read before the test
    bool atEnd;
  };
  const std::vector<Case> cases = {
      {"", 0, true},      {" \r\n \r\n", 0, true},  {"a", 0, false},
      {"a", 1, true},     {"a\r\n\r\n  ", 1, true}, {"a,\"\"", 1, false},
      {"\"\"", 0, false}, {"a,b\r\n", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.input + "\" after " + std::to_string(c.fieldsFirst));
    TextReader reader = open(c.input, 1);
    std::string text;
    for (int i = 0; i < c.fieldsFirst; ++i) reader.readField(text);
    EXPECT_EQ(reader.atEnd(), c.atEnd);
    EXPECT_EQ(reader.atEnd(), c.atEnd) << "asking twice changes nothing";
  }
}

TEST_F(TextReaderTest, HugeFieldsAreCutAndTheNextFieldStillReadsRight) {
  const std::string huge(200 * 1024, 'x');
  const std::string kept(TextReader::kMaxText, 'x');
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1}}) {
    for (const std::string& written : {huge, "\"" + huge + ", still\"junk"}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk) + (written[0] == '"' ? " quoted" : ""));
      TextReader reader = open(written + ",next\r\n" + huge + "\r\nlast", chunk);
      std::string text;
      ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
      EXPECT_TRUE(text == kept) << text.size();
      ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
      EXPECT_EQ(text, "next");
      ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
      EXPECT_TRUE(text == kept) << text.size();
      ASSERT_EQ(reader.readField(text), TextReader::Status::ok);
      EXPECT_EQ(text, "last");
      EXPECT_TRUE(reader.atEnd());
    }
  }
}

TEST_F(TextReaderTest, HugeLineIsCutAndTheNextLineStillReadsRight) {
  TextReader reader = open(std::string(200 * 1024, 'y') + "\r\nafter", 1);
  std::string text;
  ASSERT_EQ(reader.readLine(text), TextReader::Status::ok);
  EXPECT_TRUE(text == std::string(TextReader::kMaxText, 'y')) << text.size();
  ASSERT_EQ(reader.readLine(text), TextReader::Status::ok);
  EXPECT_EQ(text, "after");
}

// No read takes more than kMaxRead bytes of the file, blanks before a field
// included, however the source hands its bytes over.
TEST_F(TextReaderTest, EveryReadIsBounded) {
  const std::size_t most = TextReader::kMaxRead;
  struct Case {
    const char* what;
    std::string input;
    bool line;
    TextReader::Status status;
  };
  const std::vector<Case> cases = {
      {"field at the bound", std::string(most - 2, 'x') + ",y", false, TextReader::Status::ok},
      {"field past it", std::string(most + 1, 'x'), false, TextReader::Status::ioError},
      {"quoted field past it", "\"" + std::string(most, 'x') + "\"", false,
       TextReader::Status::ioError},
      {"blanks before a field", std::string(most, ' ') + "x", false, TextReader::Status::ioError},
      {"nothing but line ends", std::string(most + 2, '\n'), false, TextReader::Status::ioError},
      {"line at the bound", std::string(most - 2, 'y') + "\r\n", true, TextReader::Status::ok},
      {"line past it", std::string(most + 1, '\0'), true, TextReader::Status::ioError},
  };
  for (std::size_t chunk : {std::size_t{64 * 1024}, std::size_t{1000}, most * 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", chunk " + std::to_string(chunk));
      TextReader reader = open(c.input, chunk);
      std::string text;
      TextReader::Status status = c.line ? reader.readLine(text) : reader.readField(text);
      EXPECT_EQ(status, c.status);
      if (status == TextReader::Status::ioError) {
        EXPECT_EQ(reader.error(), std::string("a ") + (c.line ? "line" : "field") +
                                      " runs on for more than 1 MiB");
        EXPECT_LE(reader.offset(), most + chunk);
      }
    }
  }
  // Each read has its own bound: two fields just under it read well.
  TextReader reader = open(std::string(most - 1, 'a') + "," + std::string(most - 1, 'b'), 4096);
  std::string text;
  EXPECT_EQ(reader.readField(text), TextReader::Status::ok);
  EXPECT_EQ(reader.readField(text), TextReader::Status::ok);
  EXPECT_TRUE(reader.atEnd());
}

}  // namespace
}  // namespace console
