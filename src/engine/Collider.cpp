#include "engine/Collider.h"

#include <algorithm>
#include <numeric>

#include "engine/GameObject.h"
#include "engine/Scene.h"

namespace vw {

namespace {

Bounds TransformBounds(const Transform& t, const Bounds& b) {
  if (t.IsIdentity()) return b;
  Matrix4x4 m = t.localToWorldMatrix();
  Vector3 mn = b.Min(), mx = b.Max();
  Bounds out(m.MultiplyPoint3x4(mn), Vector3::Zero());
  for (int i = 1; i < 8; ++i) {
    Vector3 c((i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z);
    out.Encapsulate(m.MultiplyPoint3x4(c));
  }
  return out;
}

// A world ray in a transform's local frame; the parameter t means the same distance in both.
struct LocalRay {
  Vector3 o, d;
};
LocalRay ToLocal(const Transform& t, const Ray& ray) {
  if (t.IsIdentity()) return {ray.origin, ray.direction};
  Matrix4x4 inv = t.worldToLocalMatrix();
  return {inv.MultiplyPoint3x4(ray.origin), inv.MultiplyVector(ray.direction)};
}

Vector3 NormalToWorld(const Transform& t, Vector3 n) {
  if (t.IsIdentity()) return n;
  Vector3 s = t.lossyScale();
  return (t.rotation() * Vector3(n.x / s.x, n.y / s.y, n.z / s.z)).Normalized();
}

}  // namespace

bool Collider::OverlapsSphere(Vector3 center, float radius) const {
  Bounds b = WorldBounds();
  Vector3 mn = b.Min(), mx = b.Max();
  Vector3 p(mathf::Clamp(center.x, mn.x, mx.x), mathf::Clamp(center.y, mn.y, mx.y),
            mathf::Clamp(center.z, mn.z, mx.z));
  return (p - center).SqrMagnitude() <= radius * radius;
}

void Collider::OnEnable() { scene().physics().Register(this); }
void Collider::OnDisable() { scene().physics().Unregister(this); }

Bounds BoxCollider::WorldBounds() const { return TransformBounds(transform(), Bounds(center, size)); }

bool BoxCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr = ToLocal(transform(), ray);
  Bounds b(center, size);
  Vector3 mn = b.Min(), mx = b.Max();
  float tmin = 0, tmax = maxDistance;
  int axis = -1;
  float sign = 0;
  for (int a = 0; a < 3; ++a) {
    float o = lr.o[a], d = lr.d[a];
    if (std::fabs(d) < 1e-12f) {
      if (o < mn[a] || o > mx[a]) return false;
      continue;
    }
    float t0 = (mn[a] - o) / d, t1 = (mx[a] - o) / d;
    float s = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    if (t0 > tmin) {
      tmin = t0;
      axis = a;
      sign = s;
    }
    tmax = std::min(tmax, t1);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;  // starts inside: no front face to hit
  Vector3 n;
  n[axis] = sign;
  hit.distance = tmin;
  hit.point = ray.GetPoint(tmin);
  hit.normal = NormalToWorld(transform(), n);
  hit.collider = const_cast<BoxCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

Bounds SphereCollider::WorldBounds() const {
  Vector3 c = transform().TransformPoint(center);
  Vector3 s = transform().lossyScale();
  float r = radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  return Bounds(c, Vector3(2 * r, 2 * r, 2 * r));
}

bool SphereCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  Bounds b = WorldBounds();
  float r = b.extents.x;
  Vector3 oc = ray.origin - b.center;
  float bq = Vector3::Dot(oc, ray.direction);
  float c = oc.SqrMagnitude() - r * r;
  if (c <= 0) return false;  // inside
  float disc = bq * bq - c;
  if (disc < 0) return false;
  float t = -bq - std::sqrt(disc);
  if (t < 0 || t > maxDistance) return false;
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = (hit.point - b.center).Normalized();
  hit.collider = const_cast<SphereCollider*>(this);
  hit.triangleIndex = -1;
  return true;
}

bool SphereCollider::OverlapsSphere(Vector3 c, float r) const {
  Bounds b = WorldBounds();
  float rr = b.extents.x + r;
  return (c - b.center).SqrMagnitude() <= rr * rr;
}

void MeshCollider::SetSharedMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  Build();
}

Bounds MeshCollider::WorldBounds() const { return TransformBounds(transform(), localBounds_); }

void MeshCollider::Build() {
  tri_.clear();
  triIndex_.clear();
  nodes_.clear();
  localBounds_ = Bounds();
  if (!mesh_) return;
  const auto& v = mesh_->vertices;
  std::vector<int32_t> idx = mesh_->GetAllTriangles();
  size_t n = idx.size() / 3;
  if (n == 0) return;

  std::vector<float> centroid(n * 3);
  std::vector<float> tmn(n * 3), tmx(n * 3);
  for (size_t t = 0; t < n; ++t) {
    const Vector3& a = v[idx[3 * t]];
    const Vector3& b = v[idx[3 * t + 1]];
    const Vector3& c = v[idx[3 * t + 2]];
    for (int k = 0; k < 3; ++k) {
      tmn[3 * t + k] = std::min({a[k], b[k], c[k]});
      tmx[3 * t + k] = std::max({a[k], b[k], c[k]});
      centroid[3 * t + k] = (a[k] + b[k] + c[k]) * (1.0f / 3.0f);
    }
  }
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  nodes_.reserve(2 * n / 2 + 1);

  struct Task {
    int32_t node, begin, end;
  };
  std::vector<Task> stack;
  nodes_.push_back({});
  stack.push_back({0, 0, static_cast<int32_t>(n)});
  constexpr int kLeaf = 4;
  while (!stack.empty()) {
    Task task = stack.back();
    stack.pop_back();
    Node node;
    float cmn[3] = {INFINITY, INFINITY, INFINITY}, cmx[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k < 3; ++k) {
      node.mn[k] = INFINITY;
      node.mx[k] = -INFINITY;
    }
    for (int32_t i = task.begin; i < task.end; ++i) {
      int32_t t = order[i];
      for (int k = 0; k < 3; ++k) {
        node.mn[k] = std::min(node.mn[k], tmn[3 * t + k]);
        node.mx[k] = std::max(node.mx[k], tmx[3 * t + k]);
        cmn[k] = std::min(cmn[k], centroid[3 * t + k]);
        cmx[k] = std::max(cmx[k], centroid[3 * t + k]);
      }
    }
    int32_t count = task.end - task.begin;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
      if (cmx[k] - cmn[k] > cmx[axis] - cmn[axis]) axis = k;
    if (count <= kLeaf || cmx[axis] - cmn[axis] <= 0) {
      node.first = task.begin;
      node.count = count;
      nodes_[task.node] = node;
      continue;
    }
    int32_t mid = task.begin + count / 2;
    std::nth_element(order.begin() + task.begin, order.begin() + mid, order.begin() + task.end,
                     [&](int32_t a, int32_t b) { return centroid[3 * a + axis] < centroid[3 * b + axis]; });
    // Children are allocated side by side: left at `first`, right at `first + 1`.
    int32_t left = static_cast<int32_t>(nodes_.size());
    int32_t right = left + 1;
    nodes_.push_back({});
    nodes_.push_back({});
    node.first = left;
    node.count = 0;
    nodes_[task.node] = node;
    stack.push_back({right, mid, task.end});
    stack.push_back({left, task.begin, mid});
  }
  // Store triangles in leaf order.
  tri_.resize(n * 9);
  triIndex_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    int32_t t = order[i];
    triIndex_[i] = t;
    for (int c = 0; c < 3; ++c) {
      const Vector3& p = v[idx[3 * t + c]];
      tri_[9 * i + 3 * c] = p.x;
      tri_[9 * i + 3 * c + 1] = p.y;
      tri_[9 * i + 3 * c + 2] = p.z;
    }
  }
  const Node& root = nodes_[0];
  localBounds_ = Bounds::FromMinMax(Vector3(root.mn[0], root.mn[1], root.mn[2]),
                                    Vector3(root.mx[0], root.mx[1], root.mx[2]));
}

bool MeshCollider::RaycastLocal(const Vector3& o, const Vector3& d, float maxT, float& bestT,
                                int& bestTri) const {
  if (nodes_.empty()) return false;
  float inv[3] = {1.0f / d.x, 1.0f / d.y, 1.0f / d.z};
  bestT = maxT;
  bestTri = -1;
  int32_t stack[64];
  int sp = 0;
  stack[sp++] = 0;
  auto slab = [&](const Node& nd, float& tEnter) {
    float t0 = 0, t1 = bestT;
    for (int k = 0; k < 3; ++k) {
      float a = (nd.mn[k] - o[k]) * inv[k], b = (nd.mx[k] - o[k]) * inv[k];
      if (a > b) std::swap(a, b);
      // NaN (0 * inf) from a ray in the slab plane: treat as unbounded on this axis.
      if (a == a) t0 = std::max(t0, a);
      if (b == b) t1 = std::min(t1, b);
    }
    tEnter = t0;
    return t0 <= t1;
  };
  while (sp > 0) {
    const Node& nd = nodes_[stack[--sp]];
    float tEnter;
    if (!slab(nd, tEnter)) continue;
    if (nd.count == 0) {
      int32_t l = nd.first, r = nd.first + 1;
      float tl, tr;
      bool hl = slab(nodes_[l], tl), hr = slab(nodes_[r], tr);
      if (sp + 2 > 64) continue;  // cannot happen for median splits below 2^60 triangles
      if (hl && hr) {
        if (tl < tr) {
          stack[sp++] = r;
          stack[sp++] = l;
        } else {
          stack[sp++] = l;
          stack[sp++] = r;
        }
      } else if (hl) {
        stack[sp++] = l;
      } else if (hr) {
        stack[sp++] = r;
      }
      continue;
    }
    for (int32_t i = nd.first; i < nd.first + nd.count; ++i) {
      const float* p = &tri_[9 * i];
      Vector3 a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
      Vector3 e1 = b - a, e2 = c - a;
      Vector3 pv = Vector3::Cross(d, e2);
      float det = Vector3::Dot(e1, pv);
      if (det <= 1e-12f) continue;  // back face or parallel
      float invDet = 1.0f / det;
      Vector3 tv = o - a;
      float u = Vector3::Dot(tv, pv) * invDet;
      if (u < 0 || u > 1) continue;
      Vector3 qv = Vector3::Cross(tv, e1);
      float w = Vector3::Dot(d, qv) * invDet;
      if (w < 0 || u + w > 1) continue;
      float t = Vector3::Dot(e2, qv) * invDet;
      if (t >= 0 && t < bestT) {
        bestT = t;
        bestTri = i;
      }
    }
  }
  return bestTri >= 0;
}

bool MeshCollider::RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const {
  LocalRay lr = ToLocal(transform(), ray);
  float t;
  int tri;
  if (!RaycastLocal(lr.o, lr.d, maxDistance, t, tri)) return false;
  const float* p = &tri_[9 * tri];
  Vector3 a(p[0], p[1], p[2]), b(p[3], p[4], p[5]), c(p[6], p[7], p[8]);
  hit.distance = t;
  hit.point = ray.GetPoint(t);
  hit.normal = NormalToWorld(transform(), Vector3::Cross(b - a, c - a).Normalized());
  hit.collider = const_cast<MeshCollider*>(this);
  hit.triangleIndex = triIndex_[tri];
  return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) const {
  bool any = false;
  float best = maxDistance;
  for (Collider* c : colliders_) {
    const GameObject& go = c->gameObject();
    if (go.IsDestroyed() || !((1 << go.layer) & layerMask)) continue;
    float enter;
    if (!c->WorldBounds().IntersectRay(ray, enter) || enter > best) continue;
    RaycastHit h;
    if (c->RaycastShape(ray, best, h) && h.distance <= best) {
      best = h.distance;
      hit = h;
      any = true;
    }
  }
  return any;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, int layerMask) const {
  std::vector<Collider*> out;
  for (Collider* c : colliders_) {
    const GameObject& go = c->gameObject();
    if (go.IsDestroyed() || !((1 << go.layer) & layerMask)) continue;
    if (c->OverlapsSphere(center, radius)) out.push_back(c);
  }
  return out;
}

void Physics::Register(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void Physics::Unregister(Collider* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

}  // namespace vw
