// Long values: chunk naming, split writes and joined reads, rewrites that leave no old chunk,
// the absent-slot rule, listing and deletion, and a writer killed in the middle of a write.
#include <signal.h>
#include <unistd.h>

#include <climits>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/objects/value_object_fixture.h"
#include "tests/support/file_only.h"

namespace objtest {
namespace {

// Text of up to 6000 characters set in one write is kept in the slot itself; a longer one is cut
// into numbered chunk slots and the base slot goes. A read tries the base slot first and, only if
// that is absent, joins the chunks from 1 up to the first gap. Each write must therefore clear
// what the other form left behind, or a later read would return old text. The tests check the
// stored slots with Stored and the joined value with ReadLong, and the last two do so against a
// writer in another process.
const int kChunk = CzyValueObject::kChunkLength;

// Each test gets an empty, valid pump_ in store mode from PumpTest.
class ValueObjectSplitTest : public PumpTest {
 protected:
  // The value read back through the library, whole; "<failed>" when the read fails.
  std::string ReadLong(Probe& object, const char* slot) {
    // GetValue takes no size, so the buffer has room for the longest value; c_str() then cuts the
    // result at the terminator.
    std::string buffer(CzyValueObject::kLongValueBufferSize, '\0');
    if (!object.GetValue(slot, &buffer[0])) return "<failed>";
    return buffer.c_str();
  }

  // A text of length characters whose every chunk differs, so that a mix shows.
  static std::string Text(size_t length, char first) {
    std::string text(length, ' ');
    // With 'a', positions 0 to 5999 hold 'a', the next 6000 hold 'b', and so on. The modulo keeps
    // the characters printable: starting from 'k', the highest is '~'.
    for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>(first + (i / kChunk) % 20);
    return text;
  }
};

TEST_F(ValueObjectSplitTest, ChunkNamesAndTheirParts) {
  CzyString name;
  // The slot name and the index stand between fixed marks that take 13 characters.
  ASSERT_EQ(pump_->GetSplitSlotName("Notes", 3, name), 1);
  EXPECT_STREQ(name.Text(), "_#SPLIT__Notes__#3_");
  EXPECT_EQ(pump_->IsSplitSlot(name.Text()), 1);
  CzyString slot;
  EXPECT_EQ(pump_->GetSlotNameFromSplit(name, slot), 1);
  EXPECT_STREQ(slot.Text(), "Notes");
  int index = 0;
  EXPECT_EQ(pump_->GetSplitIndexFromName(name.Text(), index), 1);
  EXPECT_EQ(index, 3);

  // The preset 42 separates two failures: a chunk name with a bad number sets the index to -1,
  // while a name that is no chunk name leaves it alone.
  index = 42;
  EXPECT_EQ(pump_->GetSplitIndexFromName("_#SPLIT__Notes__#x_", index), 0);
  EXPECT_EQ(index, -1);
  index = 42;
  EXPECT_EQ(pump_->GetSplitIndexFromName("Notes__#3_", index), 0);
  EXPECT_EQ(index, 42);
  EXPECT_EQ(pump_->GetSplitIndexFromName("_#SPLIT__Notes__#99999999999_", index), 1);
  EXPECT_EQ(index, INT_MAX) << "an index too large for an int is clamped";
  EXPECT_EQ(pump_->GetSlotNameFromSplit(CzyString("Notes"), slot), 0);
  EXPECT_EQ(pump_->IsSplitSlot(""), 0);
  EXPECT_EQ(pump_->IsSplitSlot(nullptr), 0);

  EXPECT_EQ(pump_->GetSplitSlotName("Notes", -1, name), 0);
  EXPECT_EQ(pump_->GetSplitSlotName("", 1, name), 0);
  // 240 characters, the 13 of the marks and two digits make exactly 255; one more gives 256. The
  // index 26 is the highest a value can need, since the limit of 156,000 characters fills 26
  // chunks.
  EXPECT_EQ(pump_->GetSplitSlotName(std::string(240, 'n').c_str(), 26, name), 1);
  EXPECT_EQ(pump_->GetSplitSlotName(std::string(241, 'n').c_str(), 26, name), 0)
      << "a chunk name longer than 255 characters is refused, not cut";
}

TEST_F(ValueObjectSplitTest, SixThousandCharactersStayWholeAndOneMoreIsSplit) {
  const std::string whole(kChunk, 'w');
  ASSERT_EQ(pump_->SetValue("Notes", whole.c_str(), 0), 1);
  EXPECT_EQ(Stored("Pump", "Notes"), whole);
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 1)), "<absent>");

  const std::string split = Text(kChunk + 1, 'a');
  ASSERT_EQ(pump_->SetValue("Notes", split.c_str(), 0), 1);
  // The base slot has to go with the split. Left in place, it would win on the next read and hide
  // the chunks.
  EXPECT_EQ(Stored("Pump", "Notes"), "<absent>");
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 1)), split.substr(0, kChunk));
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 2)), split.substr(kChunk));
  EXPECT_EQ(ReadLong(*pump_, "Notes"), split);

  CzySlot value;
  EXPECT_EQ(pump_->GetValue("Notes", value), 1);
  EXPECT_EQ(value.GetType(), ZY_SLOT_TEXT);
  // The slot overload joins the chunks too and is not bound to a single chunk's length.
  EXPECT_EQ(std::string(value.Text()), split);
}

TEST_F(ValueObjectSplitTest, ExactMultipleGivesExactlyThatManyChunks) {
  const std::string text = Text(2 * kChunk, 'a');
  ASSERT_EQ(pump_->SetValue("Notes", text.c_str(), 0), 1);
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 2)).size(), size_t(kChunk));
  // 12,000 characters fill two chunks, and no empty third one is written.
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 3)), "<absent>");
  EXPECT_EQ(ReadLong(*pump_, "Notes"), text);
}

TEST_F(ValueObjectSplitTest, RewritingAThreeChunkValueLeavesNoOldChunk) {
  // 17,995 characters in three chunks are replaced by 11,995 in two. A chunk 3 left over would be
  // joined to the new value, because the join runs on until a number is missing. The texts use
  // different letters, so old text would show.
  const std::string three = Text(3 * kChunk - 5, 'a');
  const std::string two = Text(2 * kChunk - 5, 'k');
  ASSERT_EQ(pump_->SetValue("Notes", three.c_str(), 0), 1);
  ASSERT_EQ(pump_->SetValue("Notes", two.c_str(), 0), 1);
  EXPECT_EQ(Stored("Pump", Chunk("Notes", 3)), "<absent>");
  EXPECT_EQ(ReadLong(*pump_, "Notes"), two);

  ASSERT_EQ(pump_->SetValue("Notes", three.c_str(), 0), 1);
  ASSERT_EQ(pump_->SetValue("Notes", "short", 0), 1);
  // Going back to a short value removes the chunks as well; the read would not show them behind
  // the base slot, so the store is asked.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Stored("Pump", Chunk("Notes", i)), "<absent>");
  EXPECT_EQ(ReadLong(*pump_, "Notes"), "short");

  CStrList names;
  ASSERT_EQ(pump_->GetSlots(names, 0, 0), 1);
  int notes = 0;
  for (int i = 0; i < names.GetLength(); ++i) notes += std::string(names.GetTextAt(i)) == "Notes";
  // Notes has been stored in both forms by now and must still be listed once.
  EXPECT_EQ(notes, 1);
}

// A short write leaves the same rows alone and inside the caller's transaction, whatever stood
// under the slot's name: nothing, a value, a long value, or a value beside a chunk that another
// program left.
TEST_F(ValueObjectSplitTest, AShortWriteLeavesTheSameRowsAloneOrInTheCallersTransaction) {
  const std::string longText = Text(2 * kChunk, 'a');
  const struct {
    const char* slot;
    const char* before;  // null: nothing
    bool chunkLeft;
  } cases[] = {
      {"Missing", nullptr, false},
      {"Value", "old", false},
      {"Long", longText.c_str(), false},
      {"Beside", "old", true},
  };
  ASSERT_EQ(_zy_ld_32(db_.c_str()), 1);
  auto rows = [&](const char* object) {
    CStrList* names = nullptr;
    CStrList* values = nullptr;
    if (lo_load_list2_all(db_.c_str(), object, &names, &values) != 1) return std::string("<none>");
    std::string listed = Joined(*names) + "\n" + Joined(*values);
    list2_delete(names);
    list2_delete(values);
    return listed;
  };
  for (const char* object : {"Alone", "Grouped"}) {
    SCOPED_TRACE(object);
    Probe probe(db_, object);
    ASSERT_EQ(probe.SetValue("First", "1", 0), 1);
    for (const auto& c : cases) {
      if (c.before != nullptr) {
        ASSERT_EQ(probe.SetValue(c.slot, c.before, 0), 1) << c.slot;
      }
      if (c.chunkLeft) {
        ASSERT_EQ(_zy_ld_13(db_.c_str(), object, Chunk(c.slot, 1).c_str(), "x"), 1);
      }
    }
    const bool grouped = std::string(object) == "Grouped";
    if (grouped) {
      ASSERT_EQ(zy_store_begin(db_.c_str()), 1);
    }
    for (const auto& c : cases) EXPECT_EQ(probe.SetValue(c.slot, "new", 0), 1) << c.slot;
    if (grouped) {
      ASSERT_EQ(zy_store_commit(db_.c_str()), 1);
    }
    for (const auto& c : cases) {
      EXPECT_EQ(Stored(object, c.slot), "new") << c.slot;
      EXPECT_EQ(Stored(object, Chunk(c.slot, 1)), "<absent>") << c.slot;
    }
  }
  EXPECT_EQ(rows("Grouped"), rows("Alone"));
  EXPECT_EQ(rows("Alone"), "First|Value|Beside|Missing|Long\n1|new|new|new|new");
}

TEST_F(ValueObjectSplitTest, ListingShowsALongValueOnceWhereItsFirstChunkStands) {
  pump_->SetValue("A", "1", 0);
  pump_->SetValue("Notes", Text(3 * kChunk - 1, 'a').c_str(), 0);
  pump_->SetValue("B", "2", 0);
  // The holder flag has no effect on chunks: a store listing folds them into the slot name either
  // way.
  for (int withHolders = 0; withHolders <= 1; ++withHolders) {
    CStrList names;
    ASSERT_EQ(pump_->GetSlots(names, 0, withHolders), 1);
    ASSERT_EQ(names.GetLength(), 3);
    EXPECT_STREQ(names.GetTextAt(0), "A");
    EXPECT_STREQ(names.GetTextAt(1), "Notes");
    EXPECT_STREQ(names.GetTextAt(2), "B");
  }
}

TEST_F(ValueObjectSplitTest, DeletingALongValueDeletesEveryChunk) {
  pump_->SetValue("Notes", Text(3 * kChunk - 1, 'a').c_str(), 0);
  // The caller gives the slot name only, and the delete finds the chunks belonging to it.
  EXPECT_EQ(pump_->DeleteAttribute("Notes"), 1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Stored("Pump", Chunk("Notes", i)), "<absent>");
  EXPECT_EQ(ReadLong(*pump_, "Notes"), "<failed>");
}

TEST_F(ValueObjectSplitTest, TheLimitIsReadBackWholeAndALongerTextIsRefused) {
  const std::string limit = Text(CzyValueObject::kLongValueLimit, 'a');
  ASSERT_EQ(pump_->SetValue("Notes", limit.c_str(), 0), 1);
  EXPECT_EQ(ReadLong(*pump_, "Notes"), limit);

  const std::string over = Text(CzyValueObject::kLongValueLimit + 1, 'k');
  // The length is checked before anything is deleted. Otherwise the old value would be lost to a
  // write that fails.
  EXPECT_EQ(pump_->SetValue("Notes", over.c_str(), 0), 0);
  EXPECT_EQ(ReadLong(*pump_, "Notes"), limit) << "the refused write keeps the old value";
  CStrList halves;
  // Neither half is too long alone; only the joined text passes the limit.
  halves.Append(over.substr(0, over.size() / 2).c_str());
  halves.Append(over.substr(over.size() / 2).c_str());
  EXPECT_EQ(pump_->SetValue("Notes", halves, 0), 0) << "a list passes the text write's refusal on";
  EXPECT_EQ(ReadLong(*pump_, "Notes"), limit);

  // 241 characters leave room for one-digit chunk indexes only.
  const std::string longName(241, 'n');
  // Nine chunks need one digit, and 241 + 13 + 1 is 255. The 60,001 characters of the next write
  // need 11 chunks, and index 10 already makes a name of 256. That write is refused as a whole, so
  // the nine chunks stay.
  EXPECT_EQ(pump_->SetValue(longName.c_str(), Text(9 * kChunk, 'a').c_str(), 0), 1);
  EXPECT_EQ(pump_->SetValue(longName.c_str(), Text(10 * kChunk + 1, 'a').c_str(), 0), 0);
  EXPECT_EQ(ReadLong(*pump_, longName.c_str()), Text(9 * kChunk, 'a'));
}

TEST_F(ValueObjectSplitTest, AnAppendPastTheLimitIsRefusedAndTheValueStaysReadable) {
  // Appends grow the base slot itself: 6000 characters, then 24 appends of 6000 more on lines
  // of their own come to 150,024 characters; the 25th would pass the limit.
  const std::string piece(kChunk, 'p');
  std::string expected = piece;
  ASSERT_EQ(pump_->SetValue("Grown", piece.c_str(), 0), 1);
  for (int i = 1; i <= 24; ++i) {
    ASSERT_EQ(pump_->SetValue("Grown", piece.c_str(), 1), 1) << "append " << i;
    expected += "\n" + piece;
  }
  // It would come to 150,024 + 1 + 6000 = 156,025 characters.
  EXPECT_EQ(pump_->SetValue("Grown", piece.c_str(), 1), 0);
  EXPECT_EQ(ReadLong(*pump_, "Grown"), expected);
  // Up to the limit exactly: 5970 characters leave room for five, line feed included.
  const std::string rest(5970, 'r');
  // 150,024 + 1 + 5970 gives 155,995.
  ASSERT_EQ(pump_->SetValue("Grown", rest.c_str(), 1), 1);
  // The number's text "1.5\nm" has five characters and needs a line feed before it, which would
  // end at 156,001, one too many. The four letters below end exactly at 156,000.
  EXPECT_EQ(pump_->SetValue("Grown", 1.5, "m", 1), 0) << "a number appends as its text does";
  ASSERT_EQ(pump_->SetValue("Grown", "abcd", 1), 1);
  expected += "\n" + rest + "\nabcd";
  ASSERT_EQ(expected.size(), static_cast<size_t>(CzyValueObject::kLongValueLimit));
  EXPECT_EQ(ReadLong(*pump_, "Grown"), expected);

  // A split value at the limit takes no further line.
  const std::string limit = Text(CzyValueObject::kLongValueLimit, 'a');
  ASSERT_EQ(pump_->SetValue("Split", limit.c_str(), 0), 1);
  // Even one character costs two with its line feed.
  EXPECT_EQ(pump_->SetValue("Split", "x", 1), 0);
  EXPECT_EQ(ReadLong(*pump_, "Split"), limit);

  // A base slot already too long to read (written by another program) is no value to append
  // to: the append must not make it longer still.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  const std::string tooLong(CzyValueObject::kLongValueLimit + 1, 'q');
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", "Foreign", tooLong.c_str()), 0);
  // The append has to tell "too long to read" from "absent". Taking it for absent would start a
  // new value over the text already there.
  EXPECT_EQ(pump_->SetValue("Foreign", "x", 1), 0);
  EXPECT_EQ(Stored("Pump", "Foreign").size(), tooLong.size());
}

TEST_F(ValueObjectSplitTest, AppendingToALongValueExtendsIt) {
  const std::string text = Text(kChunk + 10, 'a');
  pump_->SetValue("Notes", text.c_str(), 0);
  // The old text, a line feed and "tail" make 6015 characters, still more than one chunk, so the
  // value stays split.
  EXPECT_EQ(pump_->SetValue("Notes", "tail", 1), 1);
  EXPECT_EQ(ReadLong(*pump_, "Notes"), text + "\ntail");
  EXPECT_EQ(Stored("Pump", "Notes"), "<absent>");
}

TEST_F(ValueObjectSplitTest, AMissingChunkEndsTheJoinAndAMissingFirstChunkMeansAbsent) {
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  // The chunks are written straight into the store, since SetValue leaves no gaps in the
  // numbering.
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", Chunk("Gap", 1).c_str(), "one"), 0);
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", Chunk("Gap", 3).c_str(), "three"), 0);
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", Chunk("Headless", 2).c_str(), "two"), 0);
  // Chunk 3 exists but is not reached, because chunk 2 is missing.
  EXPECT_EQ(ReadLong(*pump_, "Gap"), "one");
  EXPECT_EQ(ReadLong(*pump_, "Headless"), "<failed>");
  CzySlot value;
  // Without chunk 1 the slot counts as absent, in the slot overload as in the text one.
  EXPECT_EQ(pump_->GetValue("Headless", value), 0);
}

TEST_F(ValueObjectSplitTest, ChunksAreLookedForOnlyWhenTheBaseSlotIsAbsent) {
  // A base slot too long for any reader fails with another status than "absent": the chunk
  // planted beside it must not be taken for its value.
  ASSERT_NE(_zy_ld_32(db_.c_str()), 0);
  const std::string tooLong(CzyValueObject::kLongValueLimit + 1, 'p');
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", "Notes", tooLong.c_str()), 0);
  ASSERT_NE(_zy_ld_13(db_.c_str(), "Pump", Chunk("Notes", 1).c_str(), "planted"), 0);
  // A failed read is reported as such. Falling back to the chunks after any failure would return
  // "planted" here.
  EXPECT_EQ(ReadLong(*pump_, "Notes"), "<failed>");

  // With the base slot gone the chunk is the value.
  ASSERT_NE(_zy_ld_24(db_.c_str(), "Pump", "Notes"), 0);
  EXPECT_EQ(ReadLong(*pump_, "Notes"), "planted");
}

TEST_F(ValueObjectSplitTest, KilledWriterLeavesTheOldValueOrTheNewOne) {
  const std::string three = Text(3 * kChunk - 7, 'a');
  const std::string two = Text(2 * kChunk - 3, 'k');
  const std::string shortText = "short";
  ASSERT_EQ(pump_->SetValue("Notes", three.c_str(), 0), 1);
  pump_.reset();
  const std::string db = db_;

  for (int round = 0; round < 8; ++round) {
    zytest::Child writer([&] {
      Probe pump(db, "Pump", 0);
      pump.OpenFile();
      for (;;) {
        pump.SetValue("Notes", two.c_str(), 0);
        pump.SetValue("Notes", shortText.c_str(), 0);
        pump.SetValue("Notes", three.c_str(), 0);
      }
      return 0;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 9 * round));
    writer.Kill(SIGKILL);
    ASSERT_EQ(writer.Wait(), -SIGKILL);
    // A server may still be running a write that the writer had sent whole: it lands whole, or
    // not at all, once the server has seen the writer's session end.
    zytest::AwaitWriterGone(db_);

    Probe pump(db_, "Pump", 0);
    ASSERT_TRUE(pump.IsValid());
    const std::string value = ReadLong(pump, "Notes");
    EXPECT_TRUE(value == three || value == two || value == shortText)
        << "round " << round << ": a value of " << value.size() << " characters";
    EXPECT_EQ(Stored("Pump", Chunk("Notes", 3)) != "<absent>", value == three)
        << "round " << round << ": a chunk outlived its value";
  }
}

TEST_F(ValueObjectSplitTest, AReaderInAnotherProcessNeverSeesAMixOfTwoVersions) {
  // The chunks were read in separate statements: a rewrite committed between two of them gave
  // a value of two versions.
  const std::string first = Text(3 * kChunk - 7, 'a');
  // Both texts have the same length and number of chunks, so a mix cannot be seen from its size.
  // The letters show it: a to c in one version, k to m in the other.
  const std::string second = Text(3 * kChunk - 7, 'k');
  ASSERT_EQ(pump_->SetValue("Notes", first.c_str(), 0), 1);
  pump_.reset();
  const std::string db = db_;
  // A pipe tells the parent when the writer is at work; without it many reads could be over before
  // the first rewrite.
  int started[2];
  ASSERT_EQ(pipe(started), 0);
  zytest::Child writer([&] {
    Probe pump(db, "Pump", 0);
    pump.OpenFile();
    for (int round = 0;; ++round) {
      pump.SetValue("Notes", second.c_str(), 0);
      pump.SetValue("Notes", first.c_str(), 0);
      // Sent once, after 11 rounds or 22 rewrites. The comparison and the cast use up the result
      // of write, which some compilers warn about when it is ignored.
      if (round == 10) static_cast<void>(write(started[1], "1", 1) == 1);
    }
    return 0;
  });
  char ready = 0;
  // Blocks until the child has sent its byte.
  ASSERT_EQ(read(started[0], &ready, 1), 1);
  close(started[0]);
  close(started[1]);
  Probe pump(db_, "Pump", 0);
  int mixed = 0;
  for (int i = 0; i < 2000; ++i) {
    const std::string value = ReadLong(pump, "Notes");
    // A failed read counts too, since "<failed>" is neither version. Counting gives one result at
    // the end in place of a failure for each bad read.
    if (value != first && value != second) ++mixed;
  }
  // The child's loop has no end, so it must be killed before Wait, which would otherwise not
  // return.
  writer.Kill(SIGKILL);
  writer.Wait();
  EXPECT_EQ(mixed, 0);
}

}  // namespace
}  // namespace objtest
