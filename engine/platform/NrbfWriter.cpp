/*
 * Turns a document into stream bytes, or into an error message. Write runs an Emitter, which
 * starts at the root and works through a queue: arrays and ordinary class instances are queued
 * when first referenced and written later at top level, while strings and in-place objects are
 * written where they are first met. Ids are handed out afresh in order of first use, so the
 * document's own ids do not survive. The maps of assigned ids, libraries and classes decide
 * whether something is written in full or by reference. Objects the root does not reach are left
 * out.
 */
#include "engine/platform/NrbfWriter.h"

#include <bit>
#include <deque>
#include <set>
#include <utility>

#include "engine/platform/NrbfRecord.h"

namespace engine {

namespace {

struct Failure {
    std::string message;
};

// Serves one run: Run moves the output away and the maps are not reset. The document is held by
// reference, so it must outlive the emitter and stay unchanged meanwhile.
class Emitter {
public:
    explicit Emitter(const NrbfDocument& doc) : doc_(doc) {}

    std::vector<std::uint8_t> Run() {
        const NrbfObject* root = doc_.Root();
        if (!root) Fail("the root object " + std::to_string(doc_.rootId) + " is missing");
        // The header carries the root's new id, so the root is assigned first and becomes 1. Being
        // in the map already, it is not queued again when an object refers back to it.
        const std::int32_t rootId = Assign(doc_.rootId);
        Byte(NrbfRecord::SerializedStreamHeader);
        I32(rootId);
        I32(-1);
        I32(1);
        I32(0);
        queue_.push_back(doc_.rootId);
        while (!queue_.empty()) {
            const std::int32_t id = queue_.front();
            queue_.pop_front();
            // Find cannot give null here, because an id enters the queue only after its object was
            // found. Each id is queued once, when it is first assigned, so cycles end.
            Object(*doc_.Find(id), assigned_.at(id));
        }
        Byte(NrbfRecord::MessageEnd);
        return std::move(out_);
    }

private:
    [[noreturn]] static void Fail(const std::string& message) { throw Failure{message}; }

    void Byte(NrbfRecord record) { out_.push_back(static_cast<std::uint8_t>(record)); }
    void U8(std::uint8_t v) { out_.push_back(v); }

    void U32(std::uint32_t v) {
        // Low byte first whatever the host's byte order: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }

    void U64(std::uint64_t v) {
        U32(static_cast<std::uint32_t>(v));
        U32(static_cast<std::uint32_t>(v >> 32));
    }

    void Text(const std::string& text) {
        if (text.size() > 0x7FFFFFFF) Fail("a string is too long");
        auto length = static_cast<std::uint32_t>(text.size());
        // The length in bytes goes out seven bits at a time, lowest first, with the top bit set
        // while more follow: 300 becomes AC 02. The body runs before the test, so an empty string
        // still writes a single zero byte.
        do {
            std::uint8_t b = length & 0x7F;
            length >>= 7;
            if (length) b |= 0x80;
            out_.push_back(b);
        } while (length);
        out_.insert(out_.end(), text.begin(), text.end());
    }

    // Objects and libraries draw on this one counter, so their ids do not collide. Stopping at the
    // maximum keeps the increment from overflowing.
    std::int32_t Next() {
        if (next_ == 0x7FFFFFFF) Fail("the document has too many objects");
        return next_++;
    }

    std::int32_t Assign(std::int32_t oldId) {
        const std::int32_t id = Next();
        assigned_.emplace(oldId, id);
        return id;
    }

    // The first use of a name writes its library record as a side effect, so this has to run
    // before the first byte of the record that needs the id.
    std::int32_t Library(const std::string& name) {
        const auto it = libraries_.find(name);
        if (it != libraries_.end()) return it->second;
        const std::int32_t id = Next();
        libraries_.emplace(name, id);
        Byte(NrbfRecord::BinaryLibrary);
        I32(id);
        Text(name);
        return id;
    }

    void NeedLibraries(const NrbfMemberType& type) {
        if (type.binaryType == NrbfBinaryType::Class) {
            if (type.library.empty()) Fail("the member type " + type.className + " has no library");
            Library(type.library);
        }
    }

    void TypeInfo(const NrbfMemberType& type) {
        switch (type.binaryType) {
            case NrbfBinaryType::Primitive:
            case NrbfBinaryType::PrimitiveArray:
                U8(static_cast<std::uint8_t>(type.primitive));
                break;
            case NrbfBinaryType::SystemClass:
                Text(type.className);
                break;
            case NrbfBinaryType::Class:
                Text(type.className);
                // at() relies on NeedLibraries having run for this type before the current record
                // began.
                I32(libraries_.at(type.library));
                break;
            case NrbfBinaryType::String:
            case NrbfBinaryType::StringArray:
                break;
        }
    }

    // The value must hold exactly the declared type. Nothing is converted, so a null, or an int
    // where a Single is declared, leaves the switch and fails.
    void Primitive(NrbfPrimitiveType type, const NrbfValue& value) {
        switch (type) {
            case NrbfPrimitiveType::Boolean:
                if (const auto* v = std::get_if<bool>(&value)) return U8(*v ? 1 : 0);
                break;
            case NrbfPrimitiveType::Int32:
                if (const auto* v = std::get_if<std::int32_t>(&value)) return I32(*v);
                break;
            case NrbfPrimitiveType::Single:
                if (const auto* v = std::get_if<float>(&value)) return U32(std::bit_cast<std::uint32_t>(*v));
                break;
            case NrbfPrimitiveType::DateTime:
                if (const auto* v = std::get_if<NrbfDateTime>(&value)) return U64(v->ToBinary());
                break;
            case NrbfPrimitiveType::None:
                break;
        }
        Fail("a primitive value does not match its declared type");
    }

    // A value that is a record: null, a reference, or an object written in place.
    void RecordValue(const NrbfValue& value) {
        if (std::holds_alternative<NrbfNull>(value)) return Byte(NrbfRecord::ObjectNull);
        const auto* ref = std::get_if<NrbfRef>(&value);
        if (!ref) Fail("a primitive value where an object is declared");
        const NrbfObject* target = doc_.Find(ref->id);
        if (!target) Fail("a reference to the missing object " + std::to_string(ref->id));
        const auto known = assigned_.find(ref->id);
        if (target->kind == NrbfObjectKind::String) {
            // Only the first use of a string object carries its text. Sharing goes by id, so two
            // objects with equal text are both written in full.
            if (known != assigned_.end()) {
                Byte(NrbfRecord::MemberReference);
                return I32(known->second);
            }
            Byte(NrbfRecord::BinaryObjectString);
            I32(Assign(ref->id));
            return Text(target->text);
        }
        if (target->kind == NrbfObjectKind::Class && target->inlineValue) {
            // Assign runs before the members are written, so an in-place object that contains
            // itself is also caught here instead of recursing.
            if (known != assigned_.end())
                Fail("the in-place object " + std::to_string(ref->id) + " is used twice");
            // Only in-place objects recurse, so this bounds the call stack: the 64th level passes
            // and the 65th fails. Queued objects start again from Run at depth 0.
            if (++depth_ > 64) Fail("in-place objects are nested too deeply");
            // Like .NET, values written in place carry negated ids.
            Object(*target, -Assign(ref->id));
            --depth_;
            return;
        }
        std::int32_t id = 0;
        if (known != assigned_.end()) {
            id = known->second;
        } else {
            // The reference goes out ahead of its object. Queuing instead of writing now keeps a
            // long chain of references from deepening the call stack.
            id = Assign(ref->id);
            queue_.push_back(ref->id);
        }
        Byte(NrbfRecord::MemberReference);
        I32(id);
    }

    void Elements(const NrbfObject& array) {
        const bool primitive = array.elementType.binaryType == NrbfBinaryType::Primitive;
        for (std::size_t i = 0; i < array.values.size();) {
            if (primitive) {
                Primitive(array.elementType.primitive, array.values[i++]);
                continue;
            }
            // Neighbouring nulls collapse into one record: a single null takes ObjectNull, 2 to
            // 255 a one-byte count, and 300 a four-byte count.
            std::size_t run = 0;
            while (i + run < array.values.size() && std::holds_alternative<NrbfNull>(array.values[i + run]))
                ++run;
            if (run == 0) {
                RecordValue(array.values[i++]);
            } else if (run == 1) {
                Byte(NrbfRecord::ObjectNull);
            } else if (run <= 255) {
                Byte(NrbfRecord::ObjectNullMultiple256);
                U8(static_cast<std::uint8_t>(run));
            } else {
                Byte(NrbfRecord::ObjectNullMultiple);
                I32(static_cast<std::int32_t>(run));
            }
            // After a real value run is 0, since that branch has already advanced i.
            i += run;
        }
    }

    void Object(const NrbfObject& object, std::int32_t id) {
        switch (object.kind) {
            case NrbfObjectKind::String:
                // Reached only when the root itself is a string; RecordValue writes the others.
                Byte(NrbfRecord::BinaryObjectString);
                I32(id);
                Text(object.text);
                return;
            case NrbfObjectKind::Class:
                return Instance(object, id);
            case NrbfObjectKind::Array:
                return Array(object, id);
        }
    }

    void Instance(const NrbfObject& object, std::int32_t id) {
        const NrbfClass* cls = object.type.get();
        if (!cls) Fail("an object without a class");
        // The loops below use one index for values and memberTypes, so the counts must agree
        // before anything is written.
        if (cls->memberNames.size() != cls->memberTypes.size() ||
            object.values.size() != cls->memberTypes.size()) {
            Fail("an object of " + cls->name + " does not match its class's members");
        }
        const auto key = std::make_pair(cls->name, cls->library);
        const auto known = classes_.find(key);
        if (known != classes_.end()) {
            // Later instances borrow the layout written with the first, so a different one under
            // the same name and library could not be read back. The comparison is by content, so
            // separate but equal NrbfClass objects pass.
            if (!(*known->second.second == *cls)) Fail("two different layouts of the class " + cls->name);
            Byte(NrbfRecord::ClassWithId);
            I32(id);
            I32(known->second.first);
        } else {
            // Library records must be out before the class record starts, because its fields name
            // them by id.
            for (const NrbfMemberType& type : cls->memberTypes) NeedLibraries(type);
            std::int32_t libraryId = 0;
            if (!cls->IsSystem()) libraryId = Library(cls->library);
            // Registered before the members are written, so an in-place member of the same class
            // can already refer to this layout. For an in-place instance the id kept is the
            // negated one.
            classes_.emplace(key, std::make_pair(id, cls));
            Byte(cls->IsSystem() ? NrbfRecord::SystemClassWithMembersAndTypes
                                 : NrbfRecord::ClassWithMembersAndTypes);
            I32(id);
            Text(cls->name);
            I32(static_cast<std::int32_t>(cls->memberNames.size()));
            for (const std::string& name : cls->memberNames) Text(name);
            // All the type codes come first, then the details: an Int32 and a String member give 0
            // and 1, then 8 for the Int32 and nothing for the String.
            for (const NrbfMemberType& type : cls->memberTypes)
                U8(static_cast<std::uint8_t>(type.binaryType));
            for (const NrbfMemberType& type : cls->memberTypes) TypeInfo(type);
            if (!cls->IsSystem()) I32(libraryId);
        }
        for (std::size_t i = 0; i < object.values.size(); ++i) {
            const NrbfMemberType& type = cls->memberTypes[i];
            if (type.binaryType == NrbfBinaryType::Primitive) {
                Primitive(type.primitive, object.values[i]);
            } else {
                // Nulls among members are not collapsed as in Elements; each takes its own
                // ObjectNull record.
                RecordValue(object.values[i]);
            }
        }
    }

    void Array(const NrbfObject& array, std::int32_t id) {
        const auto length = static_cast<std::int32_t>(array.values.size());
        switch (array.arrayKind) {
            case NrbfArrayKind::SinglePrimitive:
                if (array.elementType.binaryType != NrbfBinaryType::Primitive)
                    Fail("a primitive array of non-primitives");
                Byte(NrbfRecord::ArraySinglePrimitive);
                I32(id);
                I32(length);
                U8(static_cast<std::uint8_t>(array.elementType.primitive));
                break;
            case NrbfArrayKind::SingleString:
                if (array.elementType.binaryType != NrbfBinaryType::String)
                    Fail("a string array of non-strings");
                Byte(NrbfRecord::ArraySingleString);
                I32(id);
                I32(length);
                break;
            case NrbfArrayKind::Single:
                // As with a class, the element type's library record has to precede the array
                // record that names its id.
                NeedLibraries(array.elementType);
                Byte(NrbfRecord::BinaryArray);
                I32(id);
                U8(0);  // single dimension
                I32(1);
                I32(length);
                U8(static_cast<std::uint8_t>(array.elementType.binaryType));
                TypeInfo(array.elementType);
                break;
        }
        Elements(array);
    }

    const NrbfDocument& doc_;
    std::vector<std::uint8_t> out_;
    std::int32_t next_ = 1;
    int depth_ = 0;
    std::map<std::int32_t, std::int32_t> assigned_;  // document id -> written id
    std::deque<std::int32_t> queue_;
    std::map<std::string, std::int32_t> libraries_;
    // (name, library) -> id of the first instance written and its layout. The document's
    // shared_ptr keeps the layout alive.
    std::map<std::pair<std::string, std::string>, std::pair<std::int32_t, const NrbfClass*>> classes_;
};

}  // namespace

NrbfWriter::Result NrbfWriter::Write(const NrbfDocument& document) {
    Result result;
    try {
        // bytes is assigned only when Run returns, so a failure part way leaves no partial stream
        // in the result. Other exceptions, such as std::bad_alloc, pass on to the caller.
        result.bytes = Emitter(document).Run();
    } catch (const Failure& failure) {
        result.error = failure.message;
    }
    return result;
}

}  // namespace engine
