// What the front-end draws: mesh holders, renderers and their materials.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace vw {

class Texture2D;

// A material names the shader that draws it and carries its named float properties, a main
// colour and an optional main texture.
class Material {
 public:
  explicit Material(std::string shader = "Standard") : shader(std::move(shader)) {}
  std::string shader;
  std::string name;
  Color color = Color::White();
  std::shared_ptr<Texture2D> mainTexture;

  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  float GetFloat(const std::string& property) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? 0.0f : it->second;
  }
  bool HasProperty(const std::string& property) const { return floats_.count(property) != 0; }

 private:
  std::map<std::string, float> floats_;
};

// Holds the mesh that the object's renderer draws: `mesh` as it is or, while that is null,
// the one `source` makes.
class MeshFilter : public Component {
 public:
  MeshPtr mesh;
  MeshSourcePtr source;
  // The mesh drawn (made anew on each call when it comes from `source`), or null.
  MeshPtr GetMesh() const { return mesh ? mesh : source ? source->Make() : nullptr; }
};

// Draws the object's MeshFilter mesh with one material per sub-mesh (the last material
// serves the remaining sub-meshes).
class MeshRenderer : public Component {
 public:
  std::vector<std::shared_ptr<Material>> materials;
  std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials[0]; }
  void SetMaterial(std::shared_ptr<Material> m) { materials.assign(1, std::move(m)); }
};

}  // namespace vw
