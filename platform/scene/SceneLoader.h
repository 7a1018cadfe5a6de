#pragma once
// Reads scenes and templates from JSON data through the type registry.
//
// A file holds {"objects": [OBJECT, ...]}; an OBJECT is
//   {"name": "Play", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "euler": [x, y, z], "scale": [x, y, z],    (local pose)
//    "instance": "templateName",                                        (optional: a copy of a
//                                                                         template, its root
//                                                                         renamed and placed;
//                                                                         "template" says the
//                                                                         same, and then "name"
//                                                                         may be left out)
//    "overrides": {"Type.field": VALUE, "Child/Path:Type.field": VALUE}, (instances only: fields
//                                                                         of the copy's
//                                                                         components, set after
//                                                                         the copy is made)
//    "components": [{"type": "Button", "enabled": true, FIELD: VALUE, ...}],
//    "children": [OBJECT, ...]}
// Field values: numbers, booleans, texts, [x, y, z], colours as [r, g, b(, a)] in 0..1 or
// "#rrggbb(aa)", lists as arrays, records as objects, references as a path from the file's roots
// ("Canvas/Main/Play"), null, or {"template": "name"}; a component reference may name its type:
// {"path": "Canvas/Money", "component": "Text"}. A handler binding is
// {"target": "Canvas/Menu", "call": "Menu.JantClick", "arg": 3} (target defaults to the object
// that holds the widget).
//
// Errors name the file, the object path and the field; nothing is half-built on failure.

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/JsonRecord.h"
#include "platform/scene/Scene.h"

namespace kd {

class Engine;
/// The parsed text of a scene or template file; objects can be built from it any number of times.
class SceneDocument;
using SceneDocumentRef = std::shared_ptr<const SceneDocument>;

class SceneLoader {
public:
    /// Scene and template names are plain file names: letters, digits, '_', '-' and '.'
    /// (not leading), at most 100 characters.
    static bool isSafeName(const std::string& name);
    static std::string scenePath(const std::string& assetDir, const std::string& name);
    static std::string templatePath(const std::string& assetDir, const std::string& name);

    [[nodiscard]] static Result<ObjectTree> loadScene(Engine& engine, const std::string& name);
    [[nodiscard]] static Result<ObjectTree> loadTemplate(Engine& engine, const std::string& name);
    /// Builds objects from the text of a file; `label` names it in messages.
    [[nodiscard]] static Result<ObjectTree> parse(Engine& engine, const std::string& text,
                                                  const std::string& label);
    /// The two halves of `parse`: reading the JSON text, and building objects from it.
    [[nodiscard]] static Result<SceneDocumentRef> parseDocument(std::string text, const std::string& label);
    [[nodiscard]] static Result<ObjectTree> build(Engine& engine, const SceneDocument& doc,
                                                  const std::string& label);
    /// Builds the OBJECTs of a JSON list on their own (the placements of a level row): the
    /// same keys, overrides and checks as a file's "objects", references by path from the
    /// list's objects. `label` starts every message ("assets/levels/park.json: levels[2]").
    [[nodiscard]] static Result<ObjectTree> buildObjects(Engine& engine, const JsonValue& list,
                                                         const char* listName, const std::string& label);
    /// A JSON file read through the same kept parses as scenes and templates (record files that
    /// hold objects), and the root value of a document.
    [[nodiscard]] static Result<SceneDocumentRef> loadDocument(const std::string& path);
    static JsonValue root(const SceneDocument& doc);

    /// loadScene and loadTemplate keep the parsed text of the files they read, so loading the
    /// same file again (the menu, after each level) skips the parse. A kept parse serves only a
    /// file whose bytes are unchanged. At most a few files, the latest used, are kept.
    static void clearCache();
    static std::size_t cachedDocuments();
};

}  // namespace kd
