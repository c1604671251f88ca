// The pick-up mode's levels (pickup_levels.json): routes, stops, line waypoints, crossing traffic
// and scenery, each checked before the scene is built from it.
#include "scenes/ContentData.h"
#include "scenes/ContentDataParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace scenes {

namespace {

using namespace content_parts;
using engine::Vec3;

constexpr std::size_t kMaxLevels = 50;
constexpr std::size_t kMinRoutePoints = 4;
constexpr std::size_t kMaxRoutePoints = 64;
// One pick-up and one drop, the least that CheckStops can accept.
constexpr std::size_t kMinStops = 2;
constexpr std::size_t kMaxStops = 20;
constexpr std::size_t kMinWaypoints = 2;   // the placeholder and one waypoint
// At the smallest gap of 10, 400 waypoints reach 3990 along the route, so a longer route needs
// wider gaps to be covered to its end.
constexpr std::size_t kMaxWaypoints = 400;
constexpr std::size_t kMaxTraffic = 12;
// Together with the traffic and route limits this bounds the crossing test: at most 12 cars times
// 15 path pieces times 63 route pieces, or 11340 pairs per level.
constexpr std::size_t kMaxTrafficPath = 16;
constexpr std::size_t kMaxScenery = 300;
constexpr std::size_t kMaxNameLength = 40;

// The world the builder lays out: every position within this of the origin, on the ground.
constexpr float kWorldExtent = 3000.0f;
// Heights leave room for hills, but the route itself is held to kMaxGrade as well.
constexpr float kMinY = -10.0f;
constexpr float kMaxY = 60.0f;
// Control points closer than this give the centripetal knots nothing to divide by.
constexpr float kMinPiece = 5.0f;
constexpr float kMaxPiece = 250.0f;
constexpr float kMaxTurnDegrees = 100.0f;   // sharper, and the bus would turn on the spot
// Climb per unit of ground covered, up or down: a piece that covers 40 units of ground may rise or
// fall by 6.
constexpr float kMaxGrade = 0.15f;
constexpr float kMinRouteLength = 200.0f;
// Also the upper limit for a stop's "at" while it is being read, before it is compared with the
// real length of its route.
constexpr float kMaxRouteLength = 6000.0f;
// Room to get going before the first stop, between stops (the bus halts 2.5 s at each) and
// before the end of the route.
constexpr float kFirstStopAt = 30.0f;
constexpr float kStopSpacing = 60.0f;
constexpr float kEndRoom = 20.0f;
constexpr int kMaxPassengers = 6;
// Door positions are relative to the halted bus: x across, y up, z along.
constexpr float kMinDoorAcross = 0.5f;
constexpr float kMaxDoorAcross = 3.5f;
// Applies both ahead of and behind the bus's origin.
constexpr float kMaxDoorAlong = 6.0f;
constexpr float kMaxDoorUp = 2.0f;
// The longest straight line from the door to the drop point, height included.
constexpr float kMaxWalk = 30.0f;
// Waypoints close enough that the line follows the road, far enough apart that the bus is in
// one volume at a time; the first lies clear of where the bus stands at the start.
constexpr float kMinWaypointGap = 10.0f;
constexpr float kMaxWaypointGap = 60.0f;
constexpr float kMinSpeed = 2.0f;
constexpr float kMaxSpeed = 25.0f;
constexpr float kMaxSensorAhead = 20.0f;
constexpr float kMinSensorSide = 0.5f;
constexpr float kMaxSensorSide = 12.0f;
// Half the road's width plus a margin: standing scenery keeps its footprint beyond it.
constexpr float kRoadClearance = 4.0f;

// A row of a name table: the word used in the file and the enum value it stands for.
template <class Value>
struct Named {
    const char* name;
    Value value;
};
constexpr Named<game::StopType> kStopKinds[] = {{"pick", game::StopType::Pick},
                                                       {"drop", game::StopType::Drop}};
// ReadStop also indexes this table with the enum value to name the side in a message, so the rows
// must keep the enum's order.
constexpr Named<PickupStopEntry::Side> kSides[] = {{"left", PickupStopEntry::Side::Left},
                                                   {"right", PickupStopEntry::Side::Right}};
constexpr Named<PickupTrafficEntry::Drive> kDrives[] = {{"route", PickupTrafficEntry::Drive::Route},
                                                        {"backAndForth", PickupTrafficEntry::Drive::BackAndForth}};
constexpr const char* kSettings[] = {"town", "countryside"};

// Each row gives the name, the smallest and largest size, and whether the piece must keep off the
// road. A field may lie under the road, so it is the one kind exempt from the distance check.
constexpr PickupSceneryKind kSceneryKinds[] = {
    {"house", Vec3(4.0f, 3.0f, 4.0f), Vec3(20.0f, 12.0f, 20.0f), true},
    {"shop", Vec3(6.0f, 3.0f, 6.0f), Vec3(30.0f, 10.0f, 30.0f), true},
    {"barn", Vec3(6.0f, 4.0f, 8.0f), Vec3(25.0f, 12.0f, 30.0f), true},
    {"tree", Vec3(1.0f, 2.0f, 1.0f), Vec3(8.0f, 16.0f, 8.0f), true},
    {"hedge", Vec3(0.5f, 0.5f, 2.0f), Vec3(3.0f, 3.0f, 80.0f), true},
    {"field", Vec3(5.0f, 0.05f, 5.0f), Vec3(200.0f, 1.0f, 200.0f), false},
};

// Joins quoted names for a message: two give "left" or "right", and longer lists put commas before
// all but the last.
template <class List>
std::string NameList(const List& names) {
    std::string out;
    const std::size_t n = std::size(names);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += i + 1 == n ? " or " : ", ";
        out += Quoted(names[i]);
    }
    return out;
}

// This overload must stay above ReadChoice. For a built-in type such as const char*, a template
// finds only the functions declared before it.
const char* NameOf(const char* name) { return name; }
const char* NameOf(const PickupSceneryKind& kind) { return kind.name; }
template <class Value>
const char* NameOf(const Named<Value>& named) { return named.name; }

// A text member that must be one of a table's names; returns the row, or null (faulted).
template <class Row, std::size_t N>
const Row* ReadChoice(JsonReader& r, const Json& object, const char* key, const Row (&rows)[N]) {
    std::string text;
    // Nothing to match against, so no second message about the allowed names is added.
    if (!r.String(object, key, text, false)) return nullptr;
    // The returned pointer leads into a constant table with static storage, so callers may keep
    // it.
    for (const Row& row : rows)
        if (text == NameOf(row)) return &row;
    // The list of names is built only after the match has failed, since only the message needs it.
    const char* names[N];
    for (std::size_t i = 0; i < N; ++i) names[i] = NameOf(rows[i]);
    r.Fault("member " + Quoted(key) + " must be " + NameList(names) + ", not " + Quoted(text));
    return nullptr;
}

// A list member of `lo` to `hi` entries; `read(at, element)` reads each at "key[i]". A list that
// is missing, not a list or of a length outside the bounds is a fault and nothing of it is read,
// so no loop ever meets an unbounded list.
template <class Read>
void ReadList(JsonReader& r, const Json& object, const char* key, std::size_t lo, std::size_t hi, Read read) {
    const Json* list = r.Array(object, key);
    if (!list) return;
    if (list->size() < lo || list->size() > hi) {
        r.Fault("member " + Quoted(key) + " must hold " + Num(lo) + " to " + Num(hi) + " entries, not " + Num(list->size()));
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Each element gets its own reader, so its faults name the list and the index.
        JsonReader at = r.Element(key, i);
        read(at, (*list)[i]);
    }
}

// A list of objects: each is read by `read(at, object)` and checked for unknown members.
template <class Entry, class Read>
void ReadObjects(JsonReader& r, const Json& object, const char* key, std::size_t lo, std::size_t hi,
                 std::vector<Entry>& out, Read read) {
    // An element that is not an object is skipped, while one with bad members is still added. The
    // indices of out therefore match the file only if no fault was counted, which is why callers
    // compare fault counts before checking further.
    ReadList(r, object, key, lo, hi, [&](JsonReader& at, const Json& e) {
        if (!at.IsObject(e)) return;
        Entry entry;
        read(at, e, entry);
        at.WarnUnread(e);
        out.push_back(std::move(entry));
    });
}

// The limits themselves are allowed. All comparisons are written in the accepting direction, so a
// NaN would be refused too.
bool InWorld(JsonReader& r, const Vec3& p, const std::string& what) {
    if (std::fabs(p.x) <= kWorldExtent && std::fabs(p.z) <= kWorldExtent && p.y >= kMinY && p.y <= kMaxY) return true;
    r.Fault(what + " (" + Num(p.x) + ", " + Num(p.y) + ", " + Num(p.z) + ") is outside the level: x and z within " +
            Num(kWorldExtent) + " of 0, y from " + Num(kMinY) + " to " + Num(kMaxY));
    return false;
}

// A point that is malformed or outside the level is reported and left out, so after a fault out
// may be shorter than the file's list.
void ReadPoints(JsonReader& r, const Json& object, const char* key, std::size_t lo, std::size_t hi,
                std::vector<Vec3>& out) {
    ReadList(r, object, key, lo, hi, [&](JsonReader& at, const Json& e) {
        std::array<double, 3> p{};
        if (!TripleValue(at, e, "the point", kPositionTriple, p)) return;
        const Vec3 v(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
        if (InWorld(at, v, "the point")) out.push_back(v);
    });
}

// Height is dropped and the world's z becomes the second coordinate, which the y in Cross then
// refers to.
engine::Vec2 Flat(const Vec3& v) { return engine::Vec2(v.x, v.z); }

// Zero when the two directions are parallel; Crosses relies on this for its division.
float Cross(const engine::Vec2& a, const engine::Vec2& b) { return a.x * b.y - a.y * b.x; }

// Whether the pieces a-b and c-d cross, seen from above.
bool Crosses(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Writes the pieces as p + t*r and q + u*s and solves for t and u. For (0,0) to (10,0) against
    // (5,-5) to (5,5), denom is 100 and both t and u are 50 / 100 = 0.5, so they cross halfway.
    const engine::Vec2 p = Flat(a), r = Flat(b) - Flat(a), q = Flat(c), s = Flat(d) - Flat(c);
    const float denom = Cross(r, s);
    // Parallel pieces count as not crossing, even when they lie on top of each other; this also
    // keeps the divisions away from zero.
    if (std::fabs(denom) < 1e-6f) return false;
    const float t = Cross(q - p, s) / denom, u = Cross(q - p, r) / denom;
    // Both ends are included, so a piece that merely touches the other one counts as crossing it.
    return t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f;
}

// How far `p` lies from the route's pieces, seen from above.
float DistanceToRoute(const std::vector<Vec3>& route, const Vec3& p) {
    // A route of fewer than two points has no pieces and leaves this at the largest float, so
    // callers need a checked route.
    float best = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const engine::Vec2 a = Flat(route[i]), ab = Flat(route[i + 1]) - a, ap = Flat(p) - a;
        // Projects p onto the piece and clamps to its ends, with a floor under the divisor for a
        // piece without length. For a piece from (0,0) to (10,0) and p at (14,3), t is 1.4,
        // clamped to 1, and the distance to the end point is 5.
        const float t = std::clamp(glm::dot(ap, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::length(ap - ab * t));
    }
    return best;
}

// Checks every piece for length and slope and every inner point for its turn, without stopping at
// the first fault. A piece of the wrong length is not tested for slope as well.
void CheckRouteShape(JsonReader& r, const std::vector<Vec3>& route) {
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec3 piece = route[i + 1] - route[i];
        // The length includes the climb; the slope needs the ground distance alone.
        const float length = glm::length(piece), across = glm::length(Flat(piece));
        if (length < kMinPiece || length > kMaxPiece)
            r.Fault("points " + Num(i) + " and " + Num(i + 1) + " are " + Num(length) + " apart; control points must be " +
                    Num(kMinPiece) + " to " + Num(kMaxPiece) + " apart");
        else if (std::fabs(piece.y) > kMaxGrade * across)
            r.Fault("points " + Num(i) + " to " + Num(i + 1) + " climb more than " + Num(kMaxGrade * 100.0f) +
                    " in 100, too steep for the bus");
        // The first piece has nothing before it to turn from, and a nearly vertical one has no
        // direction on the ground. This comes after the length and slope checks so that those
        // still cover such pieces.
        if (i == 0 || across < 1e-3f) continue;
        const engine::Vec2 before = Flat(route[i] - route[i - 1]);
        if (glm::length(before) < 1e-3f) continue;
        const float cosTurn = glm::dot(before, Flat(piece)) / (glm::length(before) * across);
        // Rounding can push the cosine just past 1, where acos gives NaN and the comparison below
        // would never be true. Going along (10,0) and then (0,10) gives 90 degrees and passes;
        // then (-10,10) instead gives 135 and is refused.
        const float turn = glm::degrees(std::acos(std::clamp(cosTurn, -1.0f, 1.0f)));
        if (turn > kMaxTurnDegrees)
            r.Fault("the route turns " + Num(std::lround(turn)) + " degrees at point " + Num(i) + "; at most " +
                    Num(kMaxTurnDegrees) + " is drivable");
    }
}

// Checks what can be known from the stop alone. Its place along the route and its pairing with
// other stops are left to CheckStops.
void ReadStop(JsonReader& r, const Json& e, PickupStopEntry& stop) {
    const int faultsBefore = r.faults();
    if (const auto* kind = ReadChoice(r, e, "kind", kStopKinds)) stop.kind = kind->value;
    r.Float(e, "at", stop.at, 0.0f, kMaxRouteLength);
    if (const auto* side = ReadChoice(r, e, "side", kSides)) stop.side = side->value;
    r.Int(e, "passengers", stop.passengers, 0, kMaxPassengers);
    ReadPosition(r, e, "door", stop.door);
    const bool drop = stop.kind == game::StopType::Drop;
    // Read for drop stops only. On a pick-up stop the member stays unread, so ReadObjects warns
    // about it.
    if (drop) ReadPosition(r, e, "dropPoint", stop.dropPoint);
    // The geometry below would judge default values if a member had failed to read.
    if (r.faults() != faultsBefore) return;

    // The door is beside the bus on the stop's side; the passengers walk away from the road.
    const float sign = stop.side == PickupStopEntry::Side::Right ? 1.0f : -1.0f;
    // Positive when the door is on the stop's own side. For a left stop, a door x of -1.5 gives
    // 1.5 and passes, while 1.5 gives -1.5 and is refused.
    const float across = stop.door.x * sign;
    if (across < kMinDoorAcross || across > kMaxDoorAcross || std::fabs(stop.door.z) > kMaxDoorAlong ||
        stop.door.y < 0.0f || stop.door.y > kMaxDoorUp)
        r.Fault("member \"door\" must lie beside the halted bus on the stop's side (" +
                std::string(kSides[static_cast<int>(stop.side)].name) + "): " + Num(kMinDoorAcross) + " to " +
                Num(kMaxDoorAcross) + " across, y 0 to " + Num(kMaxDoorUp) + ", z within " + Num(kMaxDoorAlong) + " of 0");
    // The drop point must be at least 1 farther out than the door: with the door 1.5 across, it
    // starts at 2.5.
    if (drop && (stop.dropPoint.x * sign < across + 1.0f || glm::length(stop.dropPoint - stop.door) > kMaxWalk))
        r.Fault("member \"dropPoint\" must lie beyond the door, away from the road on the stop's side, and within " +
                Num(kMaxWalk) + " of the door");
}

void ReadTraffic(JsonReader& r, const Json& e, PickupTrafficEntry& car) {
    const int faultsBefore = r.faults();
    // Read before the path because it decides how many points the path may have: exactly two for
    // driving back and forth, up to kMaxTrafficPath for a route.
    if (const auto* drive = ReadChoice(r, e, "drive", kDrives)) car.drive = drive->value;
    const bool backAndForth = car.drive == PickupTrafficEntry::Drive::BackAndForth;
    ReadPoints(r, e, "path", 2, backAndForth ? 2 : kMaxTrafficPath, car.path);
    r.Float(e, "speed", car.speed, kMinSpeed, kMaxSpeed);
    ReadPart(r, e, "sensor", [&](JsonReader& s, const Json& sensor) {
        s.Float(sensor, "ahead", car.sensorAhead, 1.0f, kMaxSensorAhead);
        // The sides are compared only if all three were read. The smallest is held to the lower
        // limit and the largest to the upper, which covers the one in between.
        if (ReadPosition(s, sensor, "size", car.sensorSize) &&
            (std::min({car.sensorSize.x, car.sensorSize.y, car.sensorSize.z}) < kMinSensorSide ||
             std::max({car.sensorSize.x, car.sensorSize.y, car.sensorSize.z}) > kMaxSensorSide))
            s.Fault("member \"size\" must be " + Num(kMinSensorSide) + " to " + Num(kMaxSensorSide) + " on every side");
    });
    if (r.faults() != faultsBefore) return;
    for (std::size_t i = 0; i + 1 < car.path.size(); ++i)
        if (glm::length(car.path[i + 1] - car.path[i]) < 1.0f) {
            // Stops at the first such pair, so a path of many doubled points gets a single
            // message.
            r.Fault("path points " + Num(i) + " and " + Num(i + 1) + " are less than 1 apart");
            return;
        }
}

void ReadScenery(JsonReader& r, const Json& e, PickupSceneryEntry& piece) {
    const int faultsBefore = r.faults();
    const PickupSceneryKind* kind = ReadChoice(r, e, "kind", kSceneryKinds);
    if (kind) piece.kind = kind->name;
    // The result of InWorld is not needed here, since a position outside the level already adds to
    // the fault count.
    if (ReadPosition(r, e, "position", piece.position)) InWorld(r, piece.position, "member \"position\"");
    ReadPosition(r, e, "size", piece.size);
    r.Float(e, "yaw", piece.yaw, -180.0f, 180.0f);
    // Also guards the pointer below: ReadChoice returns null only along with a fault, so kind is
    // set once this line is passed.
    if (r.faults() != faultsBefore) return;
    const Vec3 lo = kind->minSize, hi = kind->maxSize, s = piece.size;
    if (s.x < lo.x || s.y < lo.y || s.z < lo.z || s.x > hi.x || s.y > hi.y || s.z > hi.z)
        r.Fault("a " + std::string(kind->name) + " must measure (" + Num(lo.x) + ", " + Num(lo.y) + ", " + Num(lo.z) +
                ") to (" + Num(hi.x) + ", " + Num(hi.y) + ", " + Num(hi.z) + "), not (" + Num(s.x) + ", " + Num(s.y) +
                ", " + Num(s.z) + ")");
}

// Every drop stop serves the passengers of a pick-up stop before it. The mode counts half a
// level's stops as the drops to serve, so a level whose pick-up and drop stops do not pair up
// would either end before its last drop or never end: such a level is refused, not played.
void CheckStops(JsonReader& r, const PickupLevelEntry& level, float length) {
    // Walks the stops in file order with a running count of passengers. Picking up 4, dropping 3,
    // picking up 2 and dropping 3 leaves 4, 1, 3 and 0 on board, with two stops of each kind, and
    // passes.
    int picks = 0, drops = 0, onBoard = 0;
    float previous = -kStopSpacing;
    for (std::size_t i = 0; i < level.stops.size(); ++i) {
        const PickupStopEntry& stop = level.stops[i];
        JsonReader at = r.Element("stops", i);
        // On a route of 300, stops may lie from 30 to 280.
        if (stop.at < kFirstStopAt || stop.at > length - kEndRoom)
            at.Fault("\"at\" " + Num(stop.at) + " must be from " + Num(kFirstStopAt) + " to " + Num(length - kEndRoom) +
                     " (the route is at least " + Num(std::lround(length)) + " long)");
        // This also enforces the order: a stop placed before its predecessor gives a negative
        // difference, which is below the spacing too.
        if (i > 0 && stop.at - previous < kStopSpacing)
            at.Fault("\"at\" " + Num(stop.at) + " is less than " + Num(kStopSpacing) + " after the stop before it");
        previous = stop.at;
        if (stop.kind == game::StopType::Pick) {
            ++picks;
            onBoard += stop.passengers;
            continue;
        }
        // Tested at every drop and not just at the end, so that drop, pick is refused although its
        // totals match.
        if (++drops > picks) at.Fault("a drop stop needs a pick-up stop before it to pair with");
        if (stop.passengers > onBoard)
            at.Fault("drops " + Num(stop.passengers) + " passengers but only " + Num(onBoard) + " are on board");
        // Never goes below zero, so one drop of too many passengers does not distort the count for
        // the stops after it.
        onBoard -= std::min(onBoard, stop.passengers);
    }
    if (drops == 0) r.Fault("has no drop stop, so it can never be won");
    else if (picks != drops)
        r.Fault("has " + Num(picks) + " pick-up stops and " + Num(drops) +
                " drop stops; every pick-up stop needs its drop stop, or the level counts its drops wrong");
}

// Needs at least one entry for front() and back(). The caller ensures this by calling only when
// ReadList, which demands two, reported no fault.
void CheckWaypoints(JsonReader& r, const std::vector<float>& waypoints, float length) {
    if (waypoints.front() != 0.0f) r.Fault("member \"waypoints\" must start with 0, the placeholder under the bus");
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        // Negative when the values run backwards, so the lower limit also keeps them ascending.
        // With 0, 25, 50, 120 the gap of 70 at entry 3 is reported and the check ends there.
        const float gap = waypoints[i] - waypoints[i - 1];
        if (gap < kMinWaypointGap || gap > kMaxWaypointGap) {
            r.Fault("member \"waypoints\": entry " + Num(i) + " (" + Num(waypoints[i]) + ") is " + Num(gap) +
                    " after the one before; waypoints must be " + Num(kMinWaypointGap) + " to " + Num(kMaxWaypointGap) +
                    " apart");
            return;
        }
    }
    if (waypoints.back() > length)
        r.Fault("member \"waypoints\": the last (" + Num(waypoints.back()) + ") is beyond the route's end (at least " +
                Num(std::lround(length)) + ")");
}

// The route is read first because stops, waypoints, traffic and scenery are all measured against
// it. Before each section the fault count is taken afresh, so its cross-check depends on the route
// and that section alone; a bad name or stop does not hide faults in the scenery.
PickupLevelEntry ReadPickupLevel(JsonReader& r, const Json& e, std::size_t, const std::vector<PickupLevelEntry>&) {
    PickupLevelEntry level;
    // size() counts bytes, so a letter that takes two bytes in UTF-8 uses up two of the forty.
    if (r.String(e, "name", level.name, false) && level.name.size() > kMaxNameLength)
        r.Fault("member \"name\" must be at most " + Num(kMaxNameLength) + " characters");
    // The table's rows are themselves pointers to text, hence the pointer to a pointer.
    if (const char* const* setting = ReadChoice(r, e, "setting", kSettings)) level.setting = *setting;

    int faults = r.faults();
    ReadPoints(r, e, "route", kMinRoutePoints, kMaxRoutePoints, level.route);
    {
        // A reader placed at the route, so that messages about its shape name it.
        JsonReader at = r.At("route");
        if (r.faults() == faults) CheckRouteShape(at, level.route);
    }
    // Settled before the length is checked, so stops and waypoints are still compared with a route
    // whose only fault is being too short or too long.
    const bool routeGood = r.faults() == faults;
    // Computed even for a faulty route, where it is simply the length of the points that were
    // kept; every use below asks for routeGood.
    const float length = level.RouteLength();
    if (routeGood && (length < kMinRouteLength || length > kMaxRouteLength))
        r.Fault("the route is " + Num(std::lround(length)) + " long; it must be " + Num(kMinRouteLength) + " to " +
                Num(kMaxRouteLength));

    faults = r.faults();
    ReadObjects(r, e, "stops", kMinStops, kMaxStops, level.stops, ReadStop);
    if (routeGood && r.faults() == faults) CheckStops(r, level, length);

    faults = r.faults();
    ReadList(r, e, "waypoints", kMinWaypoints, kMaxWaypoints, [&](JsonReader& at, const Json& w) {
        // The finite check matters because a NaN gap would slip through both comparisons in
        // CheckWaypoints.
        if (!w.is_number() || !std::isfinite(w.get<double>()))
            return at.Fault("must be a number of metres along the route, not " + JsonReader::Describe(w));
        level.waypoints.push_back(w.get<float>());
    });
    if (routeGood && r.faults() == faults) CheckWaypoints(r, level.waypoints, length);

    // An empty list is allowed, for a level without traffic.
    faults = r.faults();
    ReadObjects(r, e, "traffic", 0, kMaxTraffic, level.traffic, ReadTraffic);
    if (routeGood && r.faults() == faults)
        for (std::size_t i = 0; i < level.traffic.size(); ++i) {
            const std::vector<Vec3>& path = level.traffic[i].path;
            // Ends both loops below at the first crossing, as one is enough. Paths are compared
            // with the straight pieces between control points.
            bool crosses = false;
            for (std::size_t a = 0; a + 1 < path.size() && !crosses; ++a)
                for (std::size_t b = 0; b + 1 < level.route.size() && !crosses; ++b)
                    crosses = Crosses(path[a], path[a + 1], level.route[b], level.route[b + 1]);
            if (!crosses) r.Element("traffic", i).Fault("its path never crosses the route");
        }

    faults = r.faults();
    ReadObjects(r, e, "scenery", 0, kMaxScenery, level.scenery, ReadScenery);
    if (routeGood && r.faults() == faults)
        for (std::size_t i = 0; i < level.scenery.size(); ++i) {
            const PickupSceneryEntry& piece = level.scenery[i];
            // The search cannot fail: with no fault counted, ReadScenery has stored a name taken
            // from this same table. That is why the result is used without a test.
            const auto kind = std::find_if(std::begin(kSceneryKinds), std::end(kSceneryKinds),
                                           [&](const PickupSceneryKind& k) { return piece.kind == k.name; });
            // Half the diagonal of the footprint reaches every corner whatever the yaw, so the
            // piece's turn need not be considered. A house of 6 by 8 has a diagonal of 10 and
            // needs 4 + 5 = 9.
            const float needed = kRoadClearance + 0.5f * glm::length(engine::Vec2(piece.size.x, piece.size.z));
            if (kind->keepsOffRoad && DistanceToRoute(level.route, piece.position) < needed)
                r.Element("scenery", i).Fault("a " + piece.kind + " stands on the road: its centre must be at least " +
                                              Num(std::lround(needed)) + " from the route");
        }
    return level;
}

std::string PickupLevelPlace(std::size_t i, const Json&) {
    return "pickupLevels[" + Num(i) + "] (level " + Num(i + 1) + ")";
}

} // namespace

// The span looks into a constant table, so it stays valid for the whole run.
std::span<const PickupSceneryKind> PickupSceneryKinds() { return kSceneryKinds; }

// Adds up the straight pieces, climbs included. A curve through the same points cannot be shorter,
// hence the "at least" in the messages. For (0,0,0), (30,0,40) and (30,0,100) it gives 50 + 60 =
// 110.
float PickupLevelEntry::RouteLength() const {
    float length = 0.0f;
    // Written as i + 1 < size() because size() - 1 would wrap around for an empty route; that
    // gives 0 instead.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) length += glm::length(route[i + 1] - route[i]);
    return length;
}

// Keeps the text-in, list-out form of the other parsers, so the loading and built-in paths can use
// it in the same way.
std::optional<std::vector<PickupLevelEntry>> ContentData::ParsePickupLevels(std::string_view text,
                                                                           std::string_view source) {
    return ParseList<PickupLevelEntry>(text, source, "pickupLevels", 1, kMaxLevels, PickupLevelPlace, ReadPickupLevel);
}

} // namespace scenes
