// Work on many items side by side whose results are taken in item order, as if one item had been
// done after the other.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace tintwell {

// Runs work(i) and take(i) for every item i of groupOf (which names each item's group): take(i)
// after work(i) and after take(i - 1), so results are taken in item order. The items of a group
// are worked one after another in item order, on one thread; groups run side by side on up to
// `threads` threads, the calling one among them. take runs on whichever thread completed the item
// that let it run, never two at once. No group starts more than `ahead` items beyond the first
// item not yet taken, which bounds the results waiting to be taken. With threads of 1, or when
// no other thread can be started, the calling thread does work(0), take(0), work(1), take(1) and
// so on. Neither function may throw.
void RunInOrder(const std::vector<std::size_t>& groupOf, unsigned threads, std::size_t ahead,
                const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& take);

}  // namespace tintwell
